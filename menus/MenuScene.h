#pragma once
// Scene 1, "Menu": the garage stand in 3D under its orbit camera, and the panel sequencer with its
// panels in order: main menu, mode selection, country, environment, garage, level selection.
namespace engine {
class GameObject;
}

namespace MenuScene {
// The sequencer's panels, by index in its list.
enum Panel { kMainMenu, kModeSelection, kCountry, kEnvironment, kGarage, kLevelSelection, kPanelCount };
inline constexpr const char* kPanelNames[kPanelCount] = {"MainMenu",    "ModeSelection",    "CountrySelection",
                                                         "Environment", "VehicleSelection", "LevelSelection"};
void Build();
}  // namespace MenuScene

// Registers scene 1 with the engine (replacing the bare scene core registers).
void RegisterMenuScene();
