/*
 * Forwards the start-animation hooks to the current GameplayController and HUD, looked up on each
 * call, so a missing one makes a hook do less instead of failing.
 */
#include "gameplay/LevelRunHooks.h"

#include "core/Toolbox.h"
#include "gameplay/GameplayController.h"
#include "gameplay/HUDListner.h"

void LevelRunHooks::Awake() {
  Toolbox::Set_GameplayHooks(this);
}

void LevelRunHooks::AssignStartCinematicCamera(engine::GameObject* camera) {
  if (GameplayController* game = Toolbox::GameplayController()) game->SetStartCinematicCamera(camera);
}

// Hides the skip button, sets a steady 0.4 gas and detaches the vehicle from its parent, so it no
// longer moves with it.
void LevelRunHooks::GasForCarStartAnimation() {
  if (HUDListner* hud = Toolbox::HUDListner()) hud->SetStatus_SkipAnimationButton(false);
  HUDListner::gasInput = 0.4f;
  GameplayController* game = Toolbox::GameplayController();
  if (engine::GameObject* vehicle = game ? game->SpawnedVehicle() : nullptr) vehicle->transform().SetParent(nullptr);
}

engine::Transform* LevelRunHooks::VehicleSpawnPoint() {
  GameplayController* game = Toolbox::GameplayController();
  return game ? game->VehicleSpawnPoint() : nullptr;
}

void LevelRunHooks::ClearStartAnimationSkipped() {
  HUDListner::skipped = false;
}

// Returns -1 when there is no controller, which keeps that case apart from zero lives.
int LevelRunHooks::RunLives() const {
  GameplayController* game = Toolbox::GameplayController();
  return game ? game->Lives() : -1;
}
