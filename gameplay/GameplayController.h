#pragma once
// The controller of one level run in the gameplay scene: the run's state (complete, failed, lives), the
// player's vehicle, its spawn point and last checkpoint, and the scene's cameras. It decides what a crash
// or a time-out means, runs the revives and the completion sequence.
#include <memory>
#include <string>
#include <vector>

#include "gameplay/Level.h"
#include "gameplay/LevelRun.h"
#include "platform/Object.h"
#include "platform/audio/Audio.h"

namespace engine {
class FollowCamera;
class CinematicCameraRig;
class Camera;
class VehicleController;
class Rigidbody;
struct SkyMaterial;
}  // namespace engine
class CameraLookAtPlayer;

class GameplayController : public LevelRun {
 public:
  GameplayController();

  // ---- scene references ----
  engine::FollowCamera* cameraController = nullptr;
  engine::CinematicCameraRig* camCine = nullptr;
  CameraLookAtPlayer* cameraLookAtController = nullptr;
  engine::GameObject* countdownTimer = nullptr;
  engine::GameObject* RevivePanel = nullptr;
  engine::Camera* my_camera = nullptr;
  std::vector<std::shared_ptr<engine::SkyMaterial>> skyboxes;
  static inline int skyBox_counter = 0;
  engine::Ref<engine::AudioSource> level3DAudioSource;
  engine::Ref<engine::GameObject> tutorialCamera;
  engine::Ref<engine::GameObject> levelShowCamera;
  engine::Ref<engine::GameObject> startCinematicCamera;

  // ---- runtime ----
  // The respawn pose; unset before the first stop line or checkpoint.
  engine::Ref<engine::GameObject> checkpoint;
  engine::Ref<engine::GameObject> vehicleSpawnPoint;
  Level selectedLevelData;
  std::string selectedVehiclePrefab;  // the vehicle template's resource path ("Prefabs/Vehicles/<index>")
  engine::Ref<engine::GameObject> spawnedVehicle;
  engine::Ref<engine::GameObject> levelEndCamera;
  bool levelComplete = false;
  bool levelFail = false;
  int lives = 3;

  // ---- properties ----
  const std::string& SelectedVehiclePrefab() const { return selectedVehiclePrefab; }
  void SetSelectedVehiclePrefab(std::string path) override { selectedVehiclePrefab = std::move(path); }
  const Level& SelecetdLevelData() const { return selectedLevelData; }
  void SetSelecetdLevelData(const Level& level) { selectedLevelData = level; }
  engine::Transform* VehicleSpawnPoint() const;
  void SetVehicleSpawnPoint(engine::Transform* t) override;
  engine::GameObject* LevelEndCamera() const { return levelEndCamera.get(); }
  void SetLevelEndCamera(engine::GameObject* o) { levelEndCamera = o; }
  bool LevelComplete() const override { return levelComplete; }
  void SetLevelComplete(bool v) { levelComplete = v; }
  bool LevelFail() const override { return levelFail; }
  void SetLevelFail(bool v) { levelFail = v; }
  engine::GameObject* SpawnedVehicle() const override { return spawnedVehicle.get(); }
  void SetSpawnedVehicle(engine::GameObject* o) { spawnedVehicle = o; }
  engine::Transform* Checkpoint() const;
  void SetCheckpoint(engine::Transform* t) override;
  engine::GameObject* LevelShowCamera() const { return levelShowCamera.get(); }
  void SetLevelShowCamera(engine::GameObject* o) { levelShowCamera = o; }
  engine::GameObject* StartCinematicCamera() const { return startCinematicCamera.get(); }
  void SetStartCinematicCamera(engine::GameObject* o) { startCinematicCamera = o; }
  engine::AudioSource* Level3DAudioSource() const { return level3DAudioSource.get(); }
  void SetLevel3DAudioSource(engine::AudioSource* s) { level3DAudioSource = s; }
  engine::GameObject* TutorialCamera() const { return tutorialCamera.get(); }
  void SetTutorialCamera(engine::GameObject* o) { tutorialCamera = o; }
  int Lives() const { return lives; }
  void SetLives(int v) override;

  // ---- life cycle ----
  void Awake() override;
  void Start() override;

  // ---- operations ----
  void CameraController_Status(bool on) override;
  void HUD_Status(bool on);
  void SpawnVehicle() override;
  void SetDebugValues();
  void LevelStartWithTimer_Handling() override;
  void LevelCompleteHandling() override;
  void LevelFailHandling() override;
  void RevivePlayer();
  void RevivePlayerLevelLose();
  void RevivePlayer_GamePlay() override;
  void SetEnvironmentSkybox();
  void stuntResetPos();
  void Skip_LevelShowCinematic();

  // The vehicle's parts the run works on (null when there is no vehicle).
  engine::VehicleController* Vehicle() const;
  engine::Rigidbody* VehicleBody() const override;
  engine::FollowCamera* CameraController() const override { return cameraController; }
  engine::Transform* SkipStartPoint() const override;
  void NextCar() override;
  void SetEngineSound(bool on) const;

  // Where a revive puts the vehicle: the checkpoint, else the spawn pose (no checkpoint is set before
  // the first stop line or checkpoint).
  void RespawnPose(engine::Vector3* position, engine::Quaternion* rotation) const;

 private:
  void FollowCameraComponent(bool on);
  void LookAtCamera(bool on);
  void PutVehicleAtRespawn();
  engine::Coroutine AutomaticRevive();
  engine::Coroutine ReviveHold();
  void DriveOnAfterRespawn();
  engine::Coroutine CompletionSequence();

  engine::Vector3 spawnPosition_{0, 0, 0};
  engine::Quaternion spawnRotation_{1, 0, 0, 0};
};
