#pragma once
// "UI/OutOfTime": the level timer ran out with no life left. The game stands still; 100 coins buy 30 more
// seconds and a respawn at the checkpoint.
#include "core/Screen.h"

class OutOfTimeListner : public Screen {
 public:
  OutOfTimeListner();

  static constexpr int kPrice = 100;
  static constexpr int kBoughtSeconds = 30;

  engine::GameObject* videoBtn = nullptr;

  void OnPress_Home();
  void OnPress_Restart();
  void OnPress_WatchVideoReward();
  void OnPress_CoinsReward();
  void UpdateTxts() {}

 protected:
  void OnShown() override;
  void OnHidden() override;
};
