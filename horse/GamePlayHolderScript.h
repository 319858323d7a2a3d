#pragma once
// The horse scene's holder: its panels (pause, complete, failed, loading), the controls it switches on
// and off, the cameras, the level-15 tutorial cues, and the horse progress keys "Level", "unlocked" and
// "EarnCoins" on a win.
#include <vector>

#include "platform/Object.h"

class GamePlayHolderScript : public engine::Behaviour {
 public:
  static inline engine::Ref<GamePlayHolderScript> instance;
  static inline bool gamewin = false;  // the current horse level has been won

  static constexpr int kTutorialLevel = 15;
  static constexpr int kLastRewardedLevel = 10;  // a win at "Level" up to this raises the keys
  static constexpr int kWinCoins = 1000;

  GamePlayHolderScript();

  engine::Ref<engine::GameObject> Pause_Panel, GameCompelte_Panel, GameFailed_Panel, LoadingPanel;
  engine::Ref<engine::GameObject> pick;  // the pick-up button
  engine::Ref<engine::GameObject> maincam, DummyCam, WhistleSound, jumpbtn;
  std::vector<engine::Ref<engine::GameObject>> Controls;
  // The follow-target behaviour of the horse (the tutorial's horse walks up to its rider).
  engine::Ref<engine::Behaviour> playerFollowTarget;
  // InAppPanel, InAppPanel_Complete and banner have no operation of their own here: the horse scene
  // shows no purchase panel and no banner.

  void Start() override;

  void SoundEffect();
  void ScriptEnable();
  void pickButton();
  void horsepick();
  void On_GameFailed();
  void On_GameComplete_before();
  void On_GameComplete();
  void on_GamePaused();
  void onpause_Button();
  void onResume_Button();
  void onRestart_Button();
  void onRestart_Sucessbutton();
  void onNextLevel_Button();
  void onHome_Button();

  // The panels shown now, by name, for the runner.
  std::vector<std::string> ShownPanels() const;

 private:
  void SetControls(bool on);
  static void Show(const engine::Ref<engine::GameObject>& o, bool on);
};
