#pragma once
// The prefabs of the core screens and the small dialogs: loading screens, effects, settings, quit,
// rate-us, privacy consent and its confirmation, language panel, message boxes and the waiting box.
// Each is a canvas root with its widgets, its behaviour with the fields filled, and its buttons bound
// to the behaviour's operations by name.

// Registers every one of them under its "UI/..." path. Safe to call more than once.
void RegisterCoreScreens();
