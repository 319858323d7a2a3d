/*
 * Declares the panel's state and button operations, with the chosen environment kept outside the
 * object.
 */
#pragma once
// The environment panel: the five skies of the gameplay scene.
#include <vector>

#include "core/MenuChoices.h"
#include "core/Screen.h"
#include "platform/Coroutine.h"

namespace engine {
class Text;
}

class EnvironmentSelectionListner : public Screen {
 public:
  EnvironmentSelectionListner();

  static constexpr int kEnvironments = 5;
  static constexpr float kLoadingSeconds = 8;
  // A reference, not a copy: writing it changes MenuChoices::envir_no, so the choice outlives the
  // panel.
  static inline int& envir_no = MenuChoices::envir_no;

  // Slot i is the outline of environment i; a slot may be null.
  std::vector<engine::GameObject*> Btns_Outline;
  engine::Text* coinsTxt = nullptr;

  void Awake() override;
  void Start() override;

  void OnPress_Select(int index);
  void ButtonOutline();
  void OnPress_Next();
  void NextUI();
  void OnPress_Back();
  void UpdateTxts();
  void OnPress_DailyReward();
  void OnPress_Store();
  void OnPress_Settings();
  void OnPress_RateUs();
  void OnPress_MoreGames();
  void OnPress_GetCoins();
  void Reward_Coins();

 private:
  engine::Coroutine NextAfterLoading();
  // Filled by OnPress_Next and destroyed by NextUI.
  engine::Ref<engine::GameObject> fakeLoading_;
};
