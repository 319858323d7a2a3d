#pragma once
// "UI/OutOfTime": the level timer ran out with no life left. The game stands still; 100 coins buy 30 more
// seconds and a respawn at the checkpoint, a rewarded video watched to the end 60.
#include "core/Screen.h"

class OutOfTimeListner : public Screen {
 public:
  OutOfTimeListner();

  static constexpr int kPrice = 100;
  static constexpr int kBoughtSeconds = 30;
  static constexpr int kVideoSeconds = 60;  // the monetisation constants' rewardedVideo_TimeReward

  engine::GameObject* videoBtn = nullptr;

  void OnPress_Home();
  void OnPress_Restart();
  void OnPress_WatchVideoReward();
  void OnPress_CoinsReward();
  void Reward_Time();
  void UpdateTxts() {}

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  // Back on the road at the checkpoint with `seconds` on the timer.
  void SecondChance(int seconds);
};
