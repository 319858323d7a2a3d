/*
 * Drives the horse ride's cameras, controls and panels, and its saved progress. On the tutorial
 * level Start sets off a chain of delayed calls that leads to the pick-up prompt, and horsepick
 * then hands over to the main camera. The button handlers swap panels and leave the loading itself
 * to InGameLoading. Progress is kept in the PlayerPrefs keys "Level" and "unlocked":
 * On_GameComplete raises both and onRestart_Sucessbutton lowers them again.
 */
#include "horse/GamePlayHolderScript.h"

#include <algorithm>
#include <string>

#include "core/SoundsManager.h"
#include "horse/InGameLoading.h"
#include "horse/ObjectiveHandler.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace PlayerPrefs = engine::PlayerPrefs;

namespace {
void LogValue(int v) {
  engine::Log::Info(std::to_string(v));
}
}  // namespace

// The cue chain calls Invoke with these strings, so they must stay equal to the names used there.
GamePlayHolderScript::GamePlayHolderScript() {
  Expose("SoundEffect", &GamePlayHolderScript::SoundEffect);
  Expose("ScriptEnable", &GamePlayHolderScript::ScriptEnable);
  Expose("pickButton", &GamePlayHolderScript::pickButton);
  Expose("horsepick", &GamePlayHolderScript::horsepick);
  Expose("On_GameFailed", &GamePlayHolderScript::On_GameFailed);
  Expose("On_GameComplete_before", &GamePlayHolderScript::On_GameComplete_before);
  Expose("On_GameComplete", &GamePlayHolderScript::On_GameComplete);
  Expose("on_GamePaused", &GamePlayHolderScript::on_GamePaused);
  Expose("onpause_Button", &GamePlayHolderScript::onpause_Button);
  Expose("onResume_Button", &GamePlayHolderScript::onResume_Button);
  Expose("onRestart_Button", &GamePlayHolderScript::onRestart_Button);
  Expose("onRestart_Sucessbutton", &GamePlayHolderScript::onRestart_Sucessbutton);
  Expose("onNextLevel_Button", &GamePlayHolderScript::onNextLevel_Button);
  Expose("onHome_Button", &GamePlayHolderScript::onHome_Button);
}

// Unset or destroyed objects are skipped, so a scene need not provide every panel, button or
// camera.
void GamePlayHolderScript::Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

void GamePlayHolderScript::SetControls(bool on) {
  for (const auto& c : Controls) Show(c, on);
}

void GamePlayHolderScript::Start() {
  instance = this;
  gamewin = false;
  // The ride runs at normal speed whatever the scene before left: a car level paused and left has time
  // stopped, and the resume bar and the horse would never move.
  engine::Time::SetTimeScale(1);
  // Without an objective handler the ride counts as an ordinary level and begins on the main
  // camera.
  const ObjectiveHandler* objectives = ObjectiveHandler::instance.get();
  if (!objectives || objectives->currentLevel != kTutorialLevel) {
    Show(DummyCam, false);
    Show(maincam, true);
    return;
  }
  Show(DummyCam, true);
  Show(maincam, false);
  Show(jumpbtn, false);
  // "Tutorial" is never written, so the cues always play.
  if (PlayerPrefs::GetInt("Tutorial") == 0) Invoke("SoundEffect", 2);
}

// Each cue schedules the next. Counted from Start, the whistle comes at 2 seconds, the follow
// target at 4 and the pick-up prompt at 7.
void GamePlayHolderScript::SoundEffect() {
  Show(WhistleSound, true);
  Invoke("ScriptEnable", 2);
}

void GamePlayHolderScript::ScriptEnable() {
  if (playerFollowTarget) playerFollowTarget->SetEnabled(true);
  Invoke("pickButton", 3);
}

void GamePlayHolderScript::pickButton() {
  Show(pick, true);
}

// Reverses what Start and the cues set up for the tutorial: the main camera and jump button come
// back, and the prompt and follow target go off.
void GamePlayHolderScript::horsepick() {
  Show(pick, false);
  Show(maincam, true);
  Show(DummyCam, false);
  Show(jumpbtn, true);
  if (playerFollowTarget) playerFollowTarget->SetEnabled(false);
  engine::Log::Info("off");
}

void GamePlayHolderScript::On_GameFailed() {
  SetControls(false);
  Show(GameFailed_Panel, true);
}

// Only clears the view; the panel, the reward and the saved progress are left to On_GameComplete.
void GamePlayHolderScript::On_GameComplete_before() {
  SetControls(false);
  Show(maincam, false);
}

void GamePlayHolderScript::On_GameComplete() {
  LogValue(PlayerPrefs::GetInt("Level"));
  LogValue(PlayerPrefs::GetInt("unlocked"));
  engine::Log::Info(gamewin ? "True" : "False");
  // gamewin lets a win count once per scene, however often this is called. A first win with
  // "Level" and "unlocked" both at 0 leaves both at 1. Past kLastRewardedLevel neither the panel
  // nor the reward appears.
  if (PlayerPrefs::GetInt("Level") <= kLastRewardedLevel && !gamewin) {
    Show(GameCompelte_Panel, true);
    PlayerPrefs::SetInt("unlocked", PlayerPrefs::GetInt("unlocked") + 1);
    PlayerPrefs::SetInt("Level", PlayerPrefs::GetInt("Level") + 1);
    engine::Log::Info("the next level is" + std::to_string(PlayerPrefs::GetInt("unlocked")));
    PlayerPrefs::SetInt("EarnCoins", PlayerPrefs::GetInt("EarnCoins") + kWinCoins);
    gamewin = true;
  }
  engine::Log::Info("the value of unlock is" + std::to_string(PlayerPrefs::GetInt("unlocked")));
  engine::Log::Info("the value of level is" + std::to_string(PlayerPrefs::GetInt("Level")));
}

void GamePlayHolderScript::on_GamePaused() {
  SetControls(false);
  Show(Pause_Panel, true);
}

void GamePlayHolderScript::onpause_Button() {
  on_GamePaused();
}

// Sets only the loading flag, where the restart handlers call loadButton: the ride goes on in the
// same scene instead of being loaded again.
void GamePlayHolderScript::onResume_Button() {
  SetControls(true);
  Show(Pause_Panel, false);
  Show(LoadingPanel, true);
  if (InGameLoading* loading = InGameLoading::instance.get()) loading->loading = true;
}

void GamePlayHolderScript::onRestart_Button() {
  Show(Pause_Panel, false);
  Show(GameFailed_Panel, false);
  Show(LoadingPanel, true);
  if (InGameLoading* loading = InGameLoading::instance.get()) loading->loadButton();
}

void GamePlayHolderScript::onRestart_Sucessbutton() {
  // Takes the win's two increments back; "unlocked" never goes below 0.
  PlayerPrefs::SetInt("unlocked", std::max(0, PlayerPrefs::GetInt("unlocked") - 1));
  // The win has already moved "Level" on, so a replay must step back: a win on 3 stored 4, and
  // this returns it to 3 before loading.
  PlayerPrefs::SetInt("Level", PlayerPrefs::GetInt("Level") - 1);
  Show(GameCompelte_Panel, false);
  Show(LoadingPanel, true);
  if (InGameLoading* loading = InGameLoading::instance.get()) loading->loadButton();
}

// Changes no saved value, because On_GameComplete has already advanced "Level".
void GamePlayHolderScript::onNextLevel_Button() {
  Show(LoadingPanel, true);
  if (InGameLoading* loading = InGameLoading::instance.get()) loading->loadButton();
}

// May be pressed from the pause, win or fail panel, so all three are hidden before the free mode
// load starts.
void GamePlayHolderScript::onHome_Button() {
  Show(GameCompelte_Panel, false);
  Show(Pause_Panel, false);
  Show(GameFailed_Panel, false);
  Show(LoadingPanel, true);
  if (InGameLoading* loading = InGameLoading::instance.get()) loading->loadButtonFreeMode();
}

// Names come in the fixed order of the list below, not the order of opening, and unset references
// are skipped. The pick-up prompt counts as a panel here.
std::vector<std::string> GamePlayHolderScript::ShownPanels() const {
  std::vector<std::string> shown;
  for (const auto* p : {&Pause_Panel, &GameCompelte_Panel, &GameFailed_Panel, &LoadingPanel, &pick})
    if (*p && (*p)->activeSelf()) shown.push_back((*p)->name);
  return shown;
}
