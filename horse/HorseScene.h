#pragma once
// The horse mode's scene "HorseRiderGamePlayScene": the horse and its rider, their camera and controls,
// the holder's panels, the loading bar, and the level from content (ObjectiveHandler).

inline constexpr const char* kHorseSceneName = "HorseRiderGamePlayScene";
inline constexpr int kHorseSceneIndex = 3;
inline constexpr const char* kHorseRiderFile = "riders/horse.json";

// Registers the scene and the level prefabs "HorseLevels/levelNN".
void RegisterHorseScene();
