#pragma once
// On a level object: picks one of its start animations in rotation (the saved cursor), shows it, and
// gives the matching spawn point and intro camera.
#include <vector>

#include "platform/Object.h"

class LevelHandler;

class StartAnimationHandler : public engine::Behaviour {
 public:
  StartAnimationHandler();

  static inline engine::Ref<StartAnimationHandler> instance;  // not assigned by code
  std::vector<engine::Transform*> spawnPoint;
  std::vector<engine::GameObject*> animationsObj;
  std::vector<engine::GameObject*> introCameras;
  engine::GameObject* introCameraForLevel1 = nullptr;
  LevelHandler* lh = nullptr;
  int index = 0;

  // Fills the arrays from the level's "StartAnimation<n>" carriers (their "SpawnPoint" and "IntroCamera")
  // and "IntroCameraForLevel1", unless a builder filled them.
  void Awake() override;
  void Start() override;

  engine::Transform* GetSpawnPoint() const;
  engine::GameObject* GetCurrentLevelIntroCamera() const;
  void EnableCurrentIntroCamera();
  void PlayCurrentSoundEffect();

 private:
  void FindParts();
};
