/*
 * Turns button and key presses into driving inputs and shows the run's figures. The inputs keep
 * their value after a handler returns, so a press lasts until its release handler, or the hiding
 * of the screen, sets it back. Update goes the other way: it copies speed and boost reserve into
 * the widgets and moves the camera back while boost is on. The level timer is a coroutine known by
 * a single handle, so at most one counts down, and at zero it reports the failure to the LevelRun.
 */
#include "gameplay/HUDListner.h"

#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "core/MenuChoices.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "gameplay/CarSettingsDebugger.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PauseListner.h"
#include "gameplay/RunQueries.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "save/DB.h"

using namespace RunQueries;

namespace {

// The speed at the end of the speedometer's dial, km/h (its twelve steps of 20).
constexpr float kDialTopSpeed = 240;

// Pairs each method with its name for BindOperations; Awake, for one, asks for FindTriggerHandler
// by its text.
const ScreenOperations<HUDListner> kOperations = {
    SCREEN_OPERATION(HUDListner, OnPress_Gas),
    SCREEN_OPERATION(HUDListner, OnRelease_Gas),
    SCREEN_OPERATION(HUDListner, OnPress_Brake),
    SCREEN_OPERATION(HUDListner, OnRelease_Brake),
    SCREEN_OPERATION(HUDListner, OnPress_Handbrake),
    SCREEN_OPERATION(HUDListner, OnRelease_Handbrake),
    SCREEN_OPERATION(HUDListner, OnPress_LeftSteer),
    SCREEN_OPERATION(HUDListner, OnPress_RightSteer),
    SCREEN_OPERATION(HUDListner, OnRelease_Steer1),
    SCREEN_OPERATION(HUDListner, OnRelease_Steer2),
    SCREEN_OPERATION(HUDListner, OnPress_NOS),
    SCREEN_OPERATION(HUDListner, OnRelease_NOS),
    SCREEN_OPERATION(HUDListner, OnPress_Pause),
    SCREEN_OPERATION(HUDListner, OnPress_Camera),
    SCREEN_OPERATION(HUDListner, OnPress_Retry),
    SCREEN_OPERATION(HUDListner, OnPress_NextCar),
    SCREEN_OPERATION(HUDListner, OnPress_SkipStartAnimation),
    SCREEN_OPERATION(HUDListner, ShowTutorial),
    SCREEN_OPERATION(HUDListner, FindTriggerHandler),
    SCREEN_OPERATION(HUDListner, UpdateTxts),
};

// Accepts null, so a layout may leave out an optional object.
void SetShown(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

HUDListner::HUDListner() {
  BindOperations(kOperations);
}

// Negative time shows as 00:00. Minutes are not folded into hours: 75 gives 01:15 and 3600 gives
// 60:00.
std::string HUDListner::FormatTime(int seconds) {
  const int s = seconds < 0 ? 0 : seconds;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
  return text;
}

void HUDListner::Awake() {
  Toolbox::Set_HUD(this);
  Set_CarControls(false);
  // Until this delayed lookup has run, vth can be empty, which is why the boost handlers test it
  // first.
  Invoke("FindTriggerHandler", 3);
  debugger = GetComponent<CarSettingsDebugger>();
}

void HUDListner::FindTriggerHandler() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Log("Getting Reference of VehicleTriggerHandler for NOS.");
  LevelRun* game = Toolbox::LevelRun();
  engine::GameObject* vehicle = game ? game->SpawnedVehicle() : nullptr;
  vth = vehicle ? vehicle->GetComponent<NosReceiver>() : nullptr;
}

void HUDListner::OnShown() {
  const int level = LevelIndex();
  // A level index of 3 or more offers the skip button; 0 to 2 hide it.
  if (skipStartCinematicBtn) skipStartCinematicBtn->gameObject().SetActive(level > 2);
}

void HUDListner::OnHidden() {
  // The inputs are static and outlive this screen. Without the reset, a pedal held down while the
  // screen hides would go on driving the vehicle. The boost reserve is kept.
  gasInput = brakeInput = handbrakeInput = steerInput = nosInput = 0;
  StartTimer_Status(false);
}

void HUDListner::Start() {
  SetShown(NextCarButton, MenuChoices::freeMode);
  UpdateTxts();
}

void HUDListner::Update() {
  if (speedVal) speedVal->text = std::to_string(static_cast<int>(std::lround(engine::DrivingInput::speed)));
  // The absolute value lets the needle rise in reverse too: -60 km/h fills 60 / 240 = 0.25 of the
  // dial.
  if (speedNeedle) speedNeedle->fillAmount = std::abs(engine::DrivingInput::speed) / kDialTopSpeed;
  if (nosImg) nosImg->fillAmount = nosValue / 100.0f;
  UpdateTxts();
  if (engine::FollowCamera* cam = followCam.get()) {
    const float dt = engine::Time::deltaTime();
    // Boost pulls the camera from 7 out to 13 in about 0.67 s (6 / 9), and letting go brings it
    // back in about 0.55 s (6 / 11). The limit is tested before the step, so the distance can pass
    // it by one frame's movement.
    if (nosInput == 1 && cam->distance <= 13)
      cam->distance += 9 * dt;
    else if (nosInput == 0 && cam->distance >= 7)
      cam->distance -= 11 * dt;
  }
}

void HUDListner::OnApplicationPause(bool paused) {
  LevelRun* game = Toolbox::LevelRun();
  // A run that is already won or lost gets no pause screen over its result.
  if (!paused || !game || game->LevelComplete() || game->LevelFail()) return;
  if (engine::FindObjectOfType<PauseListner>()) return;  // already paused
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Pause();
}

void HUDListner::UpdateTxts() {
  if (const Prefs_Data* p = Record(); p && scoreTxt) scoreTxt->text = std::to_string(p->goldCoins);
}

void HUDListner::Set_CarControls(bool show) {
  SetShown(carControlsPanel, show);
  SetShown(cinematicEffect, !show);
}

void HUDListner::SetStatus_SkipAnimationButton(bool show) {
  if (skipStartCinematicBtn) skipStartCinematicBtn->gameObject().SetActive(show);
}

// Sets both the value LevelTimer counts down and its label, but does not start the timer.
void HUDListner::SetTime(int seconds) {
  time = seconds;
  if (timeTxt) timeTxt->text = FormatTime(seconds);
}
void HUDListner::SetLives(int lives) {
  if (livesTxt) livesTxt->text = std::to_string(lives);
}
void HUDListner::SetTotalLives(int lives) {
  if (totalLivesTxt) totalLivesTxt->text = std::to_string(lives);
}

void HUDListner::StartTimer_Status(bool run) {
  // Stopping the old routine first makes a repeated start harmless; two routines would take two
  // seconds off for each one that passes. The remaining time is untouched, so a later start
  // carries on from it.
  if (timerRoutine_ != 0) {
    StopCoroutine(timerRoutine_);
    timerRoutine_ = 0;
  }
  if (run && isActiveAndEnabled()) timerRoutine_ = StartCoroutine(LevelTimer());
}

engine::Coroutine HUDListner::LevelTimer() {
  for (;;) {
    co_await engine::Wait(1);
    // Seconds count only at normal speed: not in slow motion, paused or nearly frozen.
    if (engine::Time::timeScale() != 1.0f) continue;
    // The time is read afresh on each tick, so seconds added through SetTime in between are
    // counted.
    SetTime(time - 1);
    if (time <= 0) {
      // The handle is cleared before the call, so that TimerRunning is already false in the
      // failure handling and a new start from there does not stop the routine it is running in.
      timerRoutine_ = 0;
      if (LevelRun* game = Toolbox::LevelRun()) game->LevelFailHandling();
      co_return;
    }
  }
}

void HUDListner::ShowTutorial() {
  SetShown(tutorialPanel, true);
}

// Both brakes write this one drag value, so the latest press or release decides it.
void HUDListner::SetDrag(float drag) {
  LevelRun* game = Toolbox::LevelRun();
  if (engine::Rigidbody* rb = game ? game->VehicleBody() : nullptr) rb->drag = drag;
}

void HUDListner::OnPress_Gas() {
  // Remembered apart from gasInput, because boost also sets gasInput and has to know on release
  // whether the pedal is still down.
  gasPressed = true;
  gasInput = 1;
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->HudAccelHandingStatus(true);
}
void HUDListner::OnRelease_Gas() {
  gasPressed = false;
  gasInput = 0;
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->HudAccelHandingStatus(false);
}
void HUDListner::OnPress_Brake() {
  brakeInput = 1;
  SetDrag(2);
}
void HUDListner::OnRelease_Brake() {
  brakeInput = 0;
  SetDrag(0.05f);
}
void HUDListner::OnPress_Handbrake() {
  handbrakeInput = 10;
  SetDrag(10);
}
void HUDListner::OnRelease_Handbrake() {
  handbrakeInput = 0;
  SetDrag(0.05f);
}
void HUDListner::OnPress_LeftSteer() {
  // One value serves both directions: the later press wins, and either release centres the
  // steering.
  steerInput = -1;
}
void HUDListner::OnPress_RightSteer() {
  steerInput = 1;
}
void HUDListner::OnRelease_Steer1() {
  steerInput = 0;
}
void HUDListner::OnRelease_Steer2() {
  steerInput = 0;
}

void HUDListner::OnPress_NOS() {
  nosInput = 1;
  if (!gasPressed) gasInput = 1;  // boost drives the vehicle by itself
  nosPressed = true;
  // While the pointer is up the game is slowed almost to a stop, and this press is what brings
  // time back to normal.
  if (BoostPointerImage && BoostPointerImage->activeSelf()) {
    engine::Time::SetTimeScale(1);
    BoostPointerImage->SetActive(false);
  }
  if (NosReceiver* t = vth.get()) t->NosOn();
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(sm->Start_Race_Sound);
}

void HUDListner::OnRelease_NOS() {
  nosInput = 0;
  // With the pedal still held the gas stays at 1; otherwise the gas that boost switched on goes
  // off with it.
  if (!gasPressed) gasInput = 0;
  nosPressed = false;
  if (NosReceiver* t = vth.get()) t->NosOff();
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->Stop_PlayingSound();
}

void HUDListner::OnPress_Pause() {
  SoundsManager::PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) {
    gm->FBAnalytic_EventDesign(gm->Get_CurGameModeName() + "_" + std::to_string(LevelIndex()) + "_HUD_Pause_Pressed");
    gm->InstantiateUI_Pause();
  }
}

void HUDListner::OnPress_Camera() {
  SoundsManager::PlayButtonPress();
  if (engine::FollowCamera* cam = followCam.get()) cam->ChangeCamera();
}

void HUDListner::OnPress_Retry() {
  SoundsManager::PlayButtonPress();
  if (LevelRun* game = Toolbox::LevelRun()) game->RevivePlayer_GamePlay();
}

void HUDListner::OnPress_NextCar() {
  if (LevelRun* game = Toolbox::LevelRun()) game->NextCar();
  // The receiver belongs to the vehicle, so it is looked up again after the switch; otherwise
  // boost would still address the previous car.
  FindTriggerHandler();
}

void HUDListner::OnPress_SkipStartAnimation() {
  SoundsManager::PlayButtonPress();
  skipped = true;
  LevelRun* game = Toolbox::LevelRun();
  engine::GameObject* vehicle = game ? game->SpawnedVehicle() : nullptr;
  if (engine::Transform* start = game ? game->SkipStartPoint() : nullptr; vehicle && start) {
    // The parent is set before the pose, so the vehicle ends exactly on the start point whatever
    // the new parent does to its transform. If either is missing the vehicle stays put, yet the
    // camera and controls still change over.
    vehicle->transform().SetParent(start);
    vehicle->transform().SetPositionAndRotation(start->position(), start->rotation());
  }
  if (game) game->CameraController_Status(true);
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->Stop_PlayingSound();
  gasInput = 0;
  Set_CarControls(true);
}

// Reacts to the moment a key goes down or up, so it has to be called each frame or changes are
// missed.
void HUDListner::KeyboardControls() {
  namespace Input = engine::Input;
  using engine::Key;
  if (Input::GetKeyDown(Key::W)) OnPress_Gas();
  if (Input::GetKeyUp(Key::W)) OnRelease_Gas();
  if (Input::GetKeyDown(Key::S)) OnPress_Brake();
  if (Input::GetKeyUp(Key::S)) OnRelease_Brake();
  // One steering change is handled per call, presses before releases. Letting go of A in the frame
  // D goes down therefore leaves the steering at 1 instead of centring it.
  if (Input::GetKeyDown(Key::A))
    OnPress_LeftSteer();
  else if (Input::GetKeyDown(Key::D))
    OnPress_RightSteer();
  else if (Input::GetKeyUp(Key::A))
    OnRelease_Steer1();
  else if (Input::GetKeyUp(Key::D))
    OnRelease_Steer2();
  if (Input::GetKeyDown(Key::Space)) OnPress_Handbrake();
  if (Input::GetKeyUp(Key::Space)) OnRelease_Handbrake();
  if (Input::GetKeyDown(Key::LeftShift)) OnPress_NOS();
  if (Input::GetKeyUp(Key::LeftShift)) OnRelease_NOS();
  // A reserve of 5 or less ends the boost even if the key or button is still held. The release
  // clears nosPressed, so this fires once per press.
  if (nosPressed && nosValue <= 5) OnRelease_NOS();
}
