#pragma once
// libasound prints its own error lines to the terminal (dozens of them on a machine with no sound
// card, while SDL looks for a device). This routes them into the game's log instead.

namespace frontend {

// From now on libasound's errors are info lines of the log ("sound: ALSA <function>: <text>"); the
// game itself warns once when it has no sound device. They may come from SDL's audio threads.
void RouteAlsaErrorsToLog();

}  // namespace frontend
