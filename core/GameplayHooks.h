#pragma once
// What core needs of a running level: the start-animation hooks that content binds to the intro
// animations (CommonMethods). The gameplay scene adds a behaviour that implements it and registers
// it with Toolbox::Set_GameplayHooks, so core never includes the gameplay folder.
#include "platform/Object.h"

class GameplayHooks : public engine::Behaviour {
 public:
  // The intro camera, kept by the controller as its startCinematicCamera.
  virtual void AssignStartCinematicCamera(engine::GameObject* camera) = 0;
  // Hides the HUD's skip-animation button, sets the gas input to 0.4 and detaches the spawned
  // vehicle from its carrier, keeping its world position.
  virtual void GasForCarStartAnimation() = 0;
  // The vehicle spawn point, whose animator (on it or above it) plays the level-start animation.
  virtual engine::Transform* VehicleSpawnPoint() = 0;
  // Clears the HUD's "start animation skipped" flag at every scene start.
  virtual void ClearStartAnimationSkipped() = 0;
  // The run's remaining lives, which the level-complete screen grades (-1: no run).
  virtual int RunLives() const { return -1; }
};
