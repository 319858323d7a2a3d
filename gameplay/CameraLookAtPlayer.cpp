/*
 * Turns its object toward the target each frame, and while there is no target asks the gameplay
 * controller for the spawned vehicle instead.
 */
#include "gameplay/CameraLookAtPlayer.h"

#include <exception>
#include <string>

#include "core/GameManager.h"
#include "core/Toolbox.h"
#include "gameplay/GameplayController.h"

void CameraLookAtPlayer::TakeVehicle() {
  GameplayController* game = Toolbox::GameplayController();
  target = game ? game->SpawnedVehicle() : nullptr;
}

void CameraLookAtPlayer::Start() {
  try {
    TakeVehicle();
  } catch (const std::exception& e) {
    if (GameManager* gm = Toolbox::GameManager()) gm->Log(std::string("Error -> ") + e.what());
  }
}

void CameraLookAtPlayer::Update() {
  try {
    // The frame that finds the vehicle does not turn yet; the turning starts with the next one.
    if (engine::GameObject* t = target.get())
      transform().LookAt(t->transform().position());
    else
      TakeVehicle();
  } catch (const std::exception& e) {
    if (GameManager* gm = Toolbox::GameManager()) gm->Log(std::string("Error -> ") + e.what());
  }
}
