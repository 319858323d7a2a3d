#pragma once
// "UI/LevelComplete": grades a won run with stars from the lives left, pays its coins, unlocks the next
// level, takes back a lent vehicle, and shows the stars one by one and the coins counting up.
#include <optional>
#include <vector>

#include "core/Screen.h"

namespace engine {
class Text;
}

// One row of the reward table: the stars and the two coin ranges (upper bounds excluded).
struct LevelReward {
  int stars = 0;
  int timeMin = 0, timeMax = 0;
  int stuntsMin = 0, stuntsMax = 0;
};
// The row for the lives left in a mode; none for any other lives value or mode.
std::optional<LevelReward> RewardFor(int lives, int mode);

class LevelCompleteListner : public Screen {
 public:
  LevelCompleteListner();

  engine::GameObject* panel_2Buttons = nullptr;
  engine::GameObject* panel_3Buttons = nullptr;
  engine::GameObject* doubleRewardBtn = nullptr;
  engine::GameObject* tryCarRewardBtn = nullptr;
  engine::GameObject* BGImage = nullptr;
  engine::GameObject* BG1 = nullptr;
  engine::Text* timeBonusTxt = nullptr;
  engine::Text* stuntsBonusTxt = nullptr;
  engine::Text* totalCoinsTxt = nullptr;
  engine::Text* doubleRewardCoinsTxt = nullptr;
  std::vector<engine::GameObject*> Stars;
  engine::GameObject* UnlockAllCarsBtn = nullptr;

  int timeBonus = 0, stuntsBonus = 0, totalCoins = 0, coinsReward = 0;
  int curtimeBonus = 0, curstuntsBonus = 0, curtotalCoins = 0;
  int coinIncVal = 8;
  bool coinIncremented = false;
  bool showCoinsAnim = false;
  int star_count = 0;

  void Start() override;
  void Update() override;

  void OnPress_Next();
  void Skip_tryCar();
  void OnPress_Restart();
  void OnPress_Home();
  void OnPress_Garage();
  void OnPress_Shop();
  void OnPress_2xVideoReward();
  void Reward_2XCoins();
  void CoinRewarded_MessageBox();
  void OnPress_TryCarReward();
  void SelectRandomLockedCar();
  void Reward_TryCarRecieved();
  void CarRecieved_OnRewardedVideo();
  void TryCarRewarded_MessageBox();
  void OnPress_Pack5();
  void OnPress_UnlockAllVehicle();
  void OnPress_CP1();
  void unlockAllCar_status();
  void RewardPlayer();
  void CameraOn();
  void UpdateTxts() {}

 protected:
  void OnShown() override;

 private:
  void UnlockNextLevel();
  void Grade();
  engine::Coroutine CR_CoinsAnimation();
  engine::Coroutine star_delay();
  void LoadGameScene(float delay);
};
