#pragma once
// "UI/HUD": the heads-up display of a level run and the only input path to the vehicle. Its buttons write
// the five driving inputs, which are the vehicle package's DrivingInput storage; it shows speed, coins,
// boost reserve, lives and the level timer, and runs that timer.
#include <string>

#include "core/Screen.h"
#include "platform/vehicle/DrivingInput.h"

namespace engine {
class Button;
class Text;
class Image;
class FollowCamera;
}  // namespace engine
class CarSettingsDebugger;
class NosReceiver;

class HUDListner : public Screen {
 public:
  HUDListner();

  // ---- the five driving inputs, shared with the vehicle controller ----
  static inline float& gasInput = engine::DrivingInput::gas;
  static inline float& brakeInput = engine::DrivingInput::brake;
  static inline float& handbrakeInput = engine::DrivingInput::handbrake;
  static inline float& steerInput = engine::DrivingInput::steer;
  static inline float& nosInput = engine::DrivingInput::nos;
  static inline float& nosValue = engine::DrivingInput::nosValue;
  static inline bool skipped = false;

  // ---- layout ----
  CarSettingsDebugger* debugger = nullptr;
  engine::Button* pauseBtn = nullptr;
  engine::Button* skipStartCinematicBtn = nullptr;
  engine::GameObject* carControlsPanel = nullptr;
  engine::GameObject* cinematicEffect = nullptr;
  engine::GameObject* checkPointImage = nullptr;
  engine::GameObject* CoinEffectImage = nullptr;
  engine::GameObject* wrong_way = nullptr;
  engine::Ref<engine::FollowCamera> followCam;
  engine::GameObject* BoostPointerImage = nullptr;
  engine::GameObject* NextCarButton = nullptr;
  engine::Text* scoreTxt = nullptr;
  engine::Text* speedVal = nullptr;
  engine::Image* speedNeedle = nullptr;  // its fill is the needle's place on the dial (ui/needle)
  engine::Text* timeTxt = nullptr;
  engine::Text* livesTxt = nullptr;
  engine::Text* totalLivesTxt = nullptr;
  engine::Image* nosImg = nullptr;
  engine::GameObject* tutorialPanel = nullptr;

  // ---- runtime ----
  bool gasPressed = false;
  bool nosPressed = false;
  int time = 0;
  engine::Ref<NosReceiver> vth;  // the vehicle's trigger handler

  void Awake() override;
  void Start() override;
  void Update() override;
  // The desktop reports a lost window focus as a pause: a run in progress opens its pause screen.
  void OnApplicationPause(bool paused) override;

  void Set_CarControls(bool show);
  void SetStatus_SkipAnimationButton(bool show);
  void SetTime(int seconds);
  void SetLives(int lives);
  void SetTotalLives(int lives);
  float Get_Time() const { return static_cast<float>(time); }
  void StartTimer_Status(bool run);
  bool TimerRunning() const { return timerRoutine_ != 0; }
  void ShowTutorial();

  void OnPress_Gas();
  void OnRelease_Gas();
  void OnPress_Brake();
  void OnRelease_Brake();
  void OnPress_Handbrake();
  void OnRelease_Handbrake();
  void OnPress_LeftSteer();
  void OnPress_RightSteer();
  void OnRelease_Steer1();
  void OnRelease_Steer2();
  void OnPress_NOS();
  void OnRelease_NOS();
  void OnPress_Pause();
  void OnPress_Camera();
  void OnPress_Retry();
  void OnPress_NextCar();
  void OnPress_SkipStartAnimation();
  void KeyboardControls();
  // Looks up the vehicle's trigger handler (for the boost flame).
  void FindTriggerHandler();
  void UpdateTxts();

  // "{0:D2}:{1:D2}" of minutes and seconds.
  static std::string FormatTime(int seconds);

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  void SetDrag(float drag);
  engine::Coroutine LevelTimer();
  int timerRoutine_ = 0;
};
