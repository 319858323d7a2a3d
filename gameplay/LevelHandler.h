#pragma once
// On a level object: spawns the vehicle at the level's spawn point and plays the level's intro: scripted
// inputs for the first three levels, the start animation from the fourth on.
#include "platform/Object.h"

namespace engine {
class AudioSource;
}

class LevelHandler : public engine::Behaviour {
 public:
  LevelHandler();

  static inline engine::Ref<LevelHandler> instance;  // not assigned by code
  engine::Transform* vehicleSpawnPoint = nullptr;
  engine::Transform* NewCarPosition = nullptr;
  engine::GameObject* endCamera = nullptr;
  engine::AudioSource* audienceAudioSource = nullptr;
  engine::GameObject* tutorialCam = nullptr;
  engine::Transform* CarSpawnLevel = nullptr;

  // Fills the fields from the level's named objects ("CarSpawnLevel", "NewCarPosition", "EndCamera",
  // "AudienceAudio", "TutorialCamera"), unless a builder filled them.
  void Awake() override;
  void Start() override;

  void LevelStartHandling();
  void spawnCar();
  void FetchCurrentLevelData();
  void SpawnVehicle();

 private:
  engine::Coroutine Level2_CutSceneCompleted();
  engine::Coroutine Level1_CutSceneCompleted();
};
