#pragma once
// The country panel: 20 flags; the choice waves on the tracks' flags (FlagChangeHandler).
#include <vector>

#include "core/MenuChoices.h"
#include "core/Screen.h"

namespace engine {
class Text;
}

class CountrySelectionListner : public Screen {
 public:
  CountrySelectionListner();

  static constexpr int kCountries = 20;
  static inline int& count_no = MenuChoices::count_no;

  std::vector<engine::GameObject*> Btns_Outline;  // one highlight per flag button, in country order
  engine::Text* coinsTxt = nullptr;

  void Start() override;

  void OnPress_Select(int index);
  void ButtonOutline();
  void OnPress_Next();
  void OnPress_Back();
  void UpdateTxts();
  void OnPress_DailyReward();
  void OnPress_Store();
  void OnPress_Settings();
  void OnPress_RateUs();
  void OnPress_MoreGames();
  void OnPress_GetCoins();
  void Reward_Coins();
};
