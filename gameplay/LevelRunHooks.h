#pragma once
// What core's start-animation hooks (CommonMethods) do in a running level: registered with the Toolbox by
// the gameplay scene.
#include "core/GameplayHooks.h"

class LevelRunHooks : public GameplayHooks {
 public:
  void Awake() override;

  void AssignStartCinematicCamera(engine::GameObject* camera) override;
  void GasForCarStartAnimation() override;
  engine::Transform* VehicleSpawnPoint() override;
  void ClearStartAnimationSkipped() override;
  int RunLives() const override;
};
