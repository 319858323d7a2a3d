#pragma once
// Scene 2 "Gameplay" (both car modes and free mode), its screens ("UI/HUD", "UI/Pause", "UI/Revive",
// "UI/OutOfTime") and the vehicle templates ("Prefabs/Vehicles/<index>").
inline constexpr int kGameplaySceneIndex = 2;
inline constexpr const char* kGameplaySceneName = "Gameplay";

// Registers the scene, the screens and the vehicle templates. Safe to call more than once. The levels
// come from LevelsManager's level source (docs/level-run.md).
void RegisterGameplayScene();
void RegisterGameplayScreens();
