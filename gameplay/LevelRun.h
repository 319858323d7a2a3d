#pragma once
// What the HUD, the vehicle's trigger handler and the levels manager ask of the run's controller
// (`LevelRun`, which GameplayController is), and what the HUD's boost button asks of the vehicle
// (`NosReceiver`, which the trigger handler is). The controller drives the HUD and the levels
// manager; they reach back up only through these, so the gameplay files do not include each other in
// a circle.
#include <string>

#include "platform/Object.h"

namespace engine {
class FollowCamera;
class Rigidbody;
}  // namespace engine

class LevelRun : public engine::Behaviour {
 public:
  virtual engine::GameObject* SpawnedVehicle() const = 0;
  virtual engine::Rigidbody* VehicleBody() const = 0;
  virtual engine::FollowCamera* CameraController() const = 0;
  virtual bool LevelComplete() const = 0;
  virtual bool LevelFail() const = 0;

  virtual void SetSelectedVehiclePrefab(std::string path) = 0;
  virtual void SetVehicleSpawnPoint(engine::Transform* t) = 0;
  virtual void SetCheckpoint(engine::Transform* t) = 0;
  virtual void SetLives(int v) = 0;
  virtual void SpawnVehicle() = 0;
  virtual void CameraController_Status(bool on) = 0;
  virtual void LevelStartWithTimer_Handling() = 0;
  virtual void LevelCompleteHandling() = 0;
  virtual void LevelFailHandling() = 0;
  virtual void RevivePlayer_GamePlay() = 0;

  // The levels manager's, for the HUD's skip and next-vehicle buttons.
  virtual engine::Transform* SkipStartPoint() const = 0;
  virtual void NextCar() = 0;
};

class NosReceiver : public engine::Behaviour {
 public:
  virtual void NosOn() = 0;
  virtual void NosOff() = 0;
};
