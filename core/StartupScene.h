#pragma once
// Scene 0: the start-up object (Toolbox, GameManager, SoundsManager, DB, AdIconHandler), kept for
// the whole run, and a splash with a moving loading bar shown while the start-up sequence waits.
// Scene 1 is a bare menu scene until the menus replace it.
namespace engine {
class GameObject;
}

inline constexpr const char* kStartupSceneName = "Startup";
inline constexpr const char* kMenuSceneName = "Menu";
inline constexpr const char* kStartupObjectName = "Toolbox";

// Registers scenes 0 and 1 with the engine.
void RegisterCoreScenes();

// The builders themselves, for hosts and tests that assemble scenes by hand.
engine::GameObject* BuildStartupObject();
void BuildStartupScene();
void BuildPlaceholderMenuScene();
