/*
 * Moves a run between driving, waiting for a revive, failed and completed. The flags levelComplete
 * and levelFail are the gate: once either is set, further crashes and finishes are ignored.
 * SpawnVehicle records the pose that revives fall back on, and later steps reach the vehicle
 * through spawnedVehicle. A failure with a checkpoint and a life to spare runs AutomaticRevive,
 * RevivePlayer and ReviveHold in turn; any other failure sets levelFail and opens a dialog, and
 * RevivePlayerLevelLose is the way back from there. Both ways end in DriveOnAfterRespawn.
 */
#include "gameplay/GameplayController.h"

#include <exception>

#include "core/GameManager.h"
#include "core/MenuChoices.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "gameplay/CameraLookAtPlayer.h"
#include "gameplay/CarSettingsDebugger.h"
#include "gameplay/HUDListner.h"
#include "gameplay/LevelsManager.h"
#include "gameplay/RunQueries.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "save/DB.h"

using namespace RunQueries;

namespace {

using engine::Time::SetTimeScale;

HUDListner* Hud() {
  return Toolbox::HUDListner();
}

// The cut-scene camera of the three scripted intros, by level index.
const char* CutSceneCamera(int level) {
  switch (level) {
    case 0:
      return "CutScenenCameraForLevel2";
    case 1:
      return "CutScenenCameraForLevel1";
    case 2:
      return "CutScenenCameraForLevel3";
    default:
      return nullptr;
  }
}

}  // namespace

// The strings are the names these methods are called by. SpawnVehicle passes "SetDebugValues" to
// Invoke, so a rename has to be made in both places.
GameplayController::GameplayController() {
  Expose("SetDebugValues", &GameplayController::SetDebugValues);
  Expose("LevelStartWithTimer_Handling", &GameplayController::LevelStartWithTimer_Handling);
  Expose("LevelCompleteHandling", &GameplayController::LevelCompleteHandling);
  Expose("LevelFailHandling", &GameplayController::LevelFailHandling);
  Expose("RevivePlayer", &GameplayController::RevivePlayer);
  Expose("RevivePlayerLevelLose", &GameplayController::RevivePlayerLevelLose);
  Expose("RevivePlayer_GamePlay", &GameplayController::RevivePlayer_GamePlay);
  Expose("SetEnvironmentSkybox", &GameplayController::SetEnvironmentSkybox);
  Expose("stuntResetPos", &GameplayController::stuntResetPos);
  Expose("Skip_LevelShowCinematic", &GameplayController::Skip_LevelShowCinematic);
}

// Goes through the stored object, so an unset reference gives null and callers must test for it.
engine::Transform* GameplayController::VehicleSpawnPoint() const {
  engine::GameObject* o = vehicleSpawnPoint.get();
  return o ? &o->transform() : nullptr;
}
void GameplayController::SetVehicleSpawnPoint(engine::Transform* t) {
  vehicleSpawnPoint = t ? &t->gameObject() : nullptr;
}
engine::Transform* GameplayController::Checkpoint() const {
  engine::GameObject* o = checkpoint.get();
  return o ? &o->transform() : nullptr;
}
void GameplayController::SetCheckpoint(engine::Transform* t) {
  checkpoint = t ? &t->gameObject() : nullptr;
}
// Also updates the HUD's read-out; writing `lives` directly would leave the old number on screen.
void GameplayController::SetLives(int v) {
  lives = v;
  if (HUDListner* hud = Hud()) hud->SetLives(v);
}

void GameplayController::Awake() {
  Toolbox::Set_GameplayScript(this);
  SetTimeScale(1);
}

void GameplayController::Start() {
  GameManager* gm = Toolbox::GameManager();
  if (gm) gm->Log("Game Mode Number :" + std::to_string(Mode()));
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlayMusic_Game();
  CameraController_Status(false);
  const int env = MenuChoices::envir_no;
  // The sign is tested before the cast, since -1 as a size_t would be a huge index. A choice
  // outside 0 to 4, or a sky that is missing or null, leaves the current sky in place.
  if (env >= 0 && env <= 4 && static_cast<std::size_t>(env) < skyboxes.size() && skyboxes[env])
    engine::RenderSettings::SetSkybox(skyboxes[env]);
  if (gm) gm->Log("Current Game Mode name:" + gm->Get_CurGameModeName());
  if (my_camera) my_camera->farClipPlane = MenuChoices::freeMode ? 1000.0f : 300.0f;
}

void GameplayController::CameraController_Status(bool on) {
  if (cameraController) cameraController->gameObject().SetActive(on);
}

void GameplayController::HUD_Status(bool on) {
  if (HUDListner* hud = Hud()) hud->gameObject().SetActive(on);
}

void GameplayController::FollowCameraComponent(bool on) {
  if (cameraController) cameraController->SetEnabled(on);
}

// The crash camera takes over where the follow camera is, so the view stays put and turns to watch.
void GameplayController::LookAtCamera(bool on) {
  if (!cameraLookAtController) return;
  // The pose is copied only when switching on; switching off leaves the crash camera where it was.
  if (on && cameraController) {
    const engine::Transform& from = cameraController->transform();
    cameraLookAtController->transform().SetPositionAndRotation(from.position(), from.rotation());
  }
  cameraLookAtController->gameObject().SetActive(on);
  cameraLookAtController->SetEnabled(on);
}

// Looked up again on each call, so it follows spawnedVehicle when that changes.
engine::VehicleController* GameplayController::Vehicle() const {
  engine::GameObject* v = spawnedVehicle.get();
  return v ? v->GetComponent<engine::VehicleController>() : nullptr;
}
engine::Transform* GameplayController::SkipStartPoint() const {
  return LevelsManager::SkipStartPoint();
}

void GameplayController::NextCar() {
  if (LevelsManager* levels = LevelsManager::instance.get()) levels->next_car();
}

engine::Rigidbody* GameplayController::VehicleBody() const {
  engine::GameObject* v = spawnedVehicle.get();
  return v ? v->GetComponent<engine::Rigidbody>() : nullptr;
}
void GameplayController::SetEngineSound(bool on) const {
  if (engine::VehicleController* v = Vehicle()) v->SetEngineSound(on);
}

// Needs the spawn point and selectedVehiclePrefab to be set beforehand. The pose is saved before
// the vehicle is created, because RespawnPose uses it for as long as no checkpoint exists.
void GameplayController::SpawnVehicle() {
  engine::Transform* at = VehicleSpawnPoint();
  if (!at) {
    engine::Log::Error("GameplayController: no vehicle spawn point; no vehicle spawned");
    return;
  }
  spawnPosition_ = at->position();
  spawnRotation_ = at->rotation();
  engine::GameObject* vehicle =
      engine::Resources::Instantiate(selectedVehiclePrefab, spawnPosition_, spawnRotation_, at);
  spawnedVehicle = vehicle;
  if (vehicle && cameraController) cameraController->SetTarget(vehicle->GetComponent<engine::VehicleController>());
  Invoke("SetDebugValues", 2);
}

void GameplayController::SetDebugValues() {
  if (HUDListner* hud = Hud())
    if (hud->debugger) hud->debugger->SetCarValues();
}

// Gas off and handbrake on hold the vehicle while the countdown runs. Only level indexes 0 to 2
// have a cut-scene camera to switch off; for the others the name is null and the search is
// skipped.
void GameplayController::LevelStartWithTimer_Handling() {
  if (HUDListner* hud = Hud()) {
    hud->OnRelease_Gas();
    hud->OnPress_Handbrake();
  }
  if (countdownTimer) countdownTimer->SetActive(true);
  if (const char* name = CutSceneCamera(LevelIndex()))
    if (engine::GameObject* cam = engine::Find(name)) cam->SetActive(false);
}

void GameplayController::LevelFailHandling() {
  if (levelComplete || levelFail) return;
  // A life is spent only when a checkpoint exists and another life remains. With a checkpoint and
  // 3 lives, the first crash leaves 2, the second leaves 1, and the third ends the run. Without a
  // checkpoint the first crash ends it, whatever the count.
  if (checkpoint && lives > 1) {
    SetLives(lives - 1);
    FollowCameraComponent(false);
    LookAtCamera(true);
    StartCoroutine(AutomaticRevive());
    return;
  }
  levelFail = true;
  PlaySound(&SoundsManager::levelFail);
  HUDListner* hud = Hud();
  // Decides which dialog opens below: time at or under zero gives the out-of-time one. Without a
  // HUD there is no clock to read, so the revive dialog is chosen.
  const bool outOfTime = hud && hud->time <= 0;
  HUD_Status(false);
  SetEngineSound(false);
  FollowCameraComponent(false);
  LookAtCamera(true);
  if (hud) hud->StartTimer_Status(false);
  if (GameManager* gm = Toolbox::GameManager()) {
    if (outOfTime)
      gm->InstantiateUI_OutOfTime();
    else
      gm->InstantiateUI_Revive();
  }
}

engine::Coroutine GameplayController::AutomaticRevive() {
  co_await engine::Wait(2);
  RevivePlayer();
}

void GameplayController::RespawnPose(engine::Vector3* position, engine::Quaternion* rotation) const {
  if (engine::Transform* t = Checkpoint()) {
    *position = t->position();
    *rotation = t->rotation();
  } else {
    *position = spawnPosition_;
    *rotation = spawnRotation_;
  }
}

void GameplayController::PutVehicleAtRespawn() {
  engine::GameObject* vehicle = spawnedVehicle.get();
  if (!vehicle) return;
  engine::Vector3 p;
  engine::Quaternion r;
  RespawnPose(&p, &r);
  // Kinematic before the move, so that physics does not push the vehicle off the respawn pose. It
  // stays so until DriveOnAfterRespawn clears it.
  if (engine::Rigidbody* rb = VehicleBody()) rb->isKinematic = true;
  vehicle->transform().SetPositionAndRotation(p, r);
  SetEngineSound(true);
}

void GameplayController::RevivePlayer() {
  // Tested again because AutomaticRevive waits two seconds first, and the run may have ended in
  // that time.
  if (levelComplete || levelFail) return;
  if (RevivePanel) RevivePanel->SetActive(true);
  levelFail = false;
  SetTimeScale(1);
  PlaySound(&SoundsManager::tryAgainVocal);
  PutVehicleAtRespawn();
  StartCoroutine(ReviveHold());
}

// Keeps the vehicle frozen at the respawn pose for two seconds while the panel is up, then lets it
// go.
engine::Coroutine GameplayController::ReviveHold() {
  co_await engine::Wait(2);
  DriveOnAfterRespawn();
  if (RevivePanel) RevivePanel->SetActive(false);
}

// The end of every revive: the follow camera back, the vehicle free to move, the HUD shown.
void GameplayController::DriveOnAfterRespawn() {
  LookAtCamera(false);
  FollowCameraComponent(true);
  // Undoes the kinematic state from PutVehicleAtRespawn and also drops any axis freeze still set
  // on the body.
  if (engine::Rigidbody* rb = VehicleBody()) {
    rb->isKinematic = false;
    rb->constraints = engine::RigidbodyConstraints::None;
  }
  HUD_Status(true);
}

// The revive after a lost run. It cannot share RevivePlayer's guard, since levelFail is set when
// it is called, and it lets the vehicle go at once with no hold. Lives are not refilled here: a
// run lost with 1 life goes on with 1, so the next crash ends it again.
void GameplayController::RevivePlayerLevelLose() {
  levelFail = false;
  SetTimeScale(1);
  PlaySound(&SoundsManager::tryAgainVocal);
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Blink();
  PutVehicleAtRespawn();
  DriveOnAfterRespawn();
}

void GameplayController::RevivePlayer_GamePlay() {
  RevivePlayerLevelLose();
}

void GameplayController::LevelCompleteHandling() {
  if (levelComplete || levelFail) return;
  // Set before anything else, so a crash or a second finish during the slow-motion ending returns
  // at the guard.
  levelComplete = true;
  SetTimeScale(0.4f);
  PlaySound(&SoundsManager::goodJobVocal);
  HUD_Status(false);
  SetEngineSound(false);
  PlaySound(&SoundsManager::levelComplete);
  if (engine::GameObject* cam = levelEndCamera.get()) cam->SetActive(true);
  CameraController_Status(false);
  StartCoroutine(CompletionSequence());
}

// Mode and level are read once, before the first wait, so the whole sequence follows one choice.
// The waits add up to 2 for mode 1 with level 0 or 1, to 7 for the rest of modes 0 and 1, and to 1
// for other modes.
engine::Coroutine GameplayController::CompletionSequence() {
  const int mode = Mode();
  const int level = LevelIndex();
  const bool scriptedTalsorn = mode == 1 && (level == 0 || level == 1);
  co_await engine::Wait(0.5);
  if (mode == 0 || (mode == 1 && !scriptedTalsorn))
    if (HUDListner* hud = Hud()) {
      hud->OnRelease_Gas();
      hud->OnPress_Handbrake();
    }
  co_await engine::Wait(0.5);
  if (engine::GameObject* cam = levelEndCamera.get()) cam->SetActive(false);
  // The stage is the first child of "DriverDance". If the object or its child is missing, the
  // stage steps are skipped, but the waits and the closing dialog still follow.
  engine::GameObject* dance = engine::Find("DriverDance");
  engine::GameObject* stage =
      dance && dance->transform().childCount() > 0 ? &dance->transform().GetChild(0)->gameObject() : nullptr;
  if (stage) stage->SetActive(true);
  if (scriptedTalsorn) {
    co_await engine::Wait(1);
    if (stage) stage->SetActive(false);
  } else if (mode == 0 || mode == 1) {
    if (HUDListner* hud = Hud()) hud->OnRelease_Handbrake();
    // Normal speed for the stage scene; slow motion returns after the wait of 6.
    SetTimeScale(1);
    if (engine::GameObject* vehicle = spawnedVehicle.get(); vehicle && stage) {
      if (engine::Rigidbody* rb = VehicleBody()) rb->isKinematic = true;  // it rides the stage from here
      // Parented first and posed second, so the vehicle ends exactly on the stage whatever its
      // offset was.
      vehicle->transform().SetParent(&stage->transform());
      vehicle->transform().SetPositionAndRotation(stage->transform().position(), stage->transform().rotation());
    }
    co_await engine::Wait(6);
    if (stage) stage->SetActive(false);
    SetTimeScale(0.4f);
  }
  const Prefs_Data* prefs = Record();
  if (GameManager* gm = Toolbox::GameManager()) {
    // At level index 5 the rating dialog takes the place of the level-complete one, provided a
    // record exists and is not marked as rated.
    if (prefs && !prefs->appRated && level == 5)
      gm->InstantiateUI_RateUs();
    else
      gm->InstantiateUI_LevelComplete();
  }
}

void GameplayController::SetEnvironmentSkybox() {
  if (static_cast<std::size_t>(skyBox_counter) < skyboxes.size())
    engine::RenderSettings::SetSkybox(skyboxes[skyBox_counter]);
  // Switches between entries 0 and 1 only, however many skies are loaded: after 0 the counter is
  // 1, after 1 it would be 2 and goes back to 0. The counter is static, so it outlives this
  // controller.
  if (++skyBox_counter > 1) skyBox_counter = 0;
}

void GameplayController::stuntResetPos() {
  if (camCine) camCine->ResetPosition();
}

// Switches both intro cameras off before the follow camera's object comes on; an empty camera
// reference is passed over.
void GameplayController::Skip_LevelShowCinematic() {
  try {
    if (engine::GameObject* cam = startCinematicCamera.get()) cam->SetActive(false);
    if (engine::GameObject* cam = levelShowCamera.get()) cam->SetActive(false);
    CameraController_Status(true);
  } catch (const std::exception& e) {
    engine::Log::Info(e.what());
  }
}
