#pragma once
// The prefabs of the core screens: the two loading screens and the two effects. Each is a canvas
// root with its widgets and its behaviour with the fields filled.

// Registers every one of them under its "UI/..." path. Safe to call more than once.
void RegisterCoreScreens();
