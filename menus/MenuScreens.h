#pragma once
// The prefabs of the menus' small dialogs: settings, quit, rate-us, privacy consent and its
// confirmation, language panel, the message boxes and the waiting box. Each is a canvas root with
// its widgets, its behaviour with the fields filled, and its buttons bound to the behaviour's
// operations by name; a dialog's back or close button is its cancel button.

// Registers every one of them under its "UI/..." path. Safe to call more than once.
void RegisterMenuScreens();
