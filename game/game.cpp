// The game library; its code lives in the subsystem folders beside this one.
