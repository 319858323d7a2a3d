#pragma once
// Scene 4, which the main menu's ads button loads: the start-image sequence with its consent notice.

inline constexpr int kAdsSceneIndex = 4;
inline constexpr const char* kAdsSceneName = "AdsScene";

// Registers the scene builder with the engine (again after every Engine::Reset).
void RegisterAdsScene();
