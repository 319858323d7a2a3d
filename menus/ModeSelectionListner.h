#pragma once
// The mode screen: the two level modes and free drive with their locks, the live countdowns to the
// next daily reward and to free drive, and a first-visit hint.
#include <string>

#include "core/MenuChoices.h"
#include "core/Screen.h"
#include "platform/Coroutine.h"

namespace engine {
class Text;
}

class ModeSelectionListner : public Screen {
 public:
  ModeSelectionListner();

  static constexpr float kHintSeconds = 8;
  static constexpr float kFreeModeLoadingSeconds = 5;
  // A free-drive run; read by the gameplay scene.
  static inline bool& freeMode = MenuChoices::freeMode;

  engine::Text* dailyRewardTimeTxt = nullptr;
  engine::Text* FreeModeOpenTimeTxt = nullptr;
  engine::Text* coinsTxt = nullptr;
  engine::GameObject* unlockAllLevelsBtn = nullptr;
  engine::GameObject* imageBox = nullptr;
  engine::GameObject* CarGarage = nullptr;
  // The lock on the free-drive card, shown while its countdown runs.
  engine::GameObject* freeModeLock = nullptr;

  void Start() override;

  void UpdateTxts();
  void OnPress_Mode1();
  void OnPress_Mode2();
  void OnPress_Mode3();
  void OnPress_NewMode(const std::string& ignored);
  void OnPress_Back();
  void OnPress_DailyReward();
  void OnPress_Store();
  void OnPress_Settings();
  void OnPress_RateUs();
  void OnPress_MoreGames();
  void OnPress_CP1();
  void OnPress_UnlockAllLevels();
  void UnlockAllLevelsHandling();
  void OnPress_GetCoins();
  void Reward_Coins();
  // Sets the daily-reward label again: "Ready", or a countdown (the daily reward calls it on closing).
  void DailyRewardTxtHandling();
  void CallFreeMode();

  std::string Get_DailyRewardTimeString() const;
  std::string Get_FreeModeTimeString() const;

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  void FreeModeTxtHandling();
  engine::Coroutine Countdown(engine::Text* label, bool dailyReward);
  engine::Coroutine HintThenRemember();
  engine::Coroutine FreeModeAfterLoading();
  void StopCountdown(int& id);

  int dailyCountdown_ = 0;
  int freeModeCountdown_ = 0;
  engine::Ref<engine::GameObject> fakeLoading_;
};
