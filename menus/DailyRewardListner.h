#pragma once
// The daily reward ("UI/DailyReward"): a row of day tiles; the current day's reward can be claimed
// once every 24 hours: coins from the table, or a locked vehicle on the two special days.
#include <array>
#include <string>
#include <vector>

#include "core/Screen.h"

namespace engine {
class Text;
class Image;
}  // namespace engine
class DailyRewardBtnListner;

class DailyRewardListner : public Screen {
 public:
  DailyRewardListner();

  // Coins by cycle day 0-6; day 7 has none.
  static constexpr std::array<int, 7> dailyReward = {50, 120, 200, 260, 400, 550, 750};

  engine::Text* coinsTxt = nullptr;
  engine::GameObject* buttonsParent = nullptr;
  engine::GameObject* claimBtn = nullptr;
  engine::GameObject* closeBtn = nullptr;
  engine::GameObject* nextDayRewardVideoBtn = nullptr;
  engine::Image* dynamicRewardImg1 = nullptr;
  engine::GameObject* dynamicRewardObj1 = nullptr;
  engine::GameObject* inPlaceOfDynamicRewardObj1 = nullptr;
  engine::Image* dynamicRewardImg2 = nullptr;
  engine::GameObject* dynamicRewardObj2 = nullptr;
  engine::GameObject* inPlaceOfDynamicRewardObj2 = nullptr;
  std::vector<std::string> dynamicRewardImages;  // one picture per vehicle index

  int dynamicRewardDay1 = 3;
  int dynamicRewardDay2 = 7;
  int DynamicRewardDay1() const { return dynamicRewardDay1; }
  int DynamicRewardDay2() const { return dynamicRewardDay2; }
  bool hasDynamicReward = false;
  bool isNextDayVideoReward = false;
  int tileWidth = 347;
  int tileSpacing = 20;
  std::vector<DailyRewardBtnListner*> rewardButtons;

  void Start() override;

  void OnPress_Claim();
  void OnPress_Next();
  void OnPress_Close();
  void OnPress_Shop();
  void OnPress_WatchVideo();
  void RewardPlayerHandling();
  void NoRewardShowHandling();
  void HandleRewardedVideoBtn();
  void HandleDynamicRewardItems();
  void UpdateButtons();
  void IncrementDailyRewardDay();
  void UpdateNextDayRewardTime();
  void RewardPlayer(int day);
  bool isDynamicRewardDay(int day) const;
  void UpdateTxts();

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  void SetPicture(engine::Image* image, int vehicle);
};
