#pragma once
// "UI/LevelFail": the result of a lost run. Pays a consolation reward, takes back a lent vehicle, and
// offers a replay, the menu, the garage, the store and the rewards.
#include "core/Screen.h"

namespace engine {
class Text;
}

class LevelFailListner : public Screen {
 public:
  LevelFailListner();

  engine::Text* timeBonusTxt = nullptr;
  engine::Text* stuntsBonusTxt = nullptr;
  engine::Text* totalCoinsTxt = nullptr;
  engine::Text* doubleRewardCoinsTxt = nullptr;
  engine::GameObject* doubleRewardBtn = nullptr;
  engine::GameObject* tryCarRewardBtn = nullptr;
  engine::GameObject* UnlockAllCarsBtn = nullptr;

  int timeBonus = 0, stuntsBonus = 0, totalCoins = 0, coinsReward = 0;

  void Start() override;
  void Update() override;

  void OnPress_Restart();
  void OnPress_RestartPanel2();
  void OnPress_Home();
  void OnPress_Next();
  void OnPress_Garage();
  void OnPress_Shop();
  void OnPress_2xVideoReward();
  void Reward_2XCoins();
  void CoinRewarded_MessageBox();
  void OnPress_SkipLevelRewardedVideo();
  void Reward_LevelSkipped();
  void LevelSkiped_OnRewardedVideo();
  void OnPress_TryCarReward();
  void SelectRandomLockedCar();
  void Reward_TryCarRecieved();
  void CarRecieved_OnRewardedVideo();
  void OnPress_Pack5();
  void OnPress_UnlockAllVehicle();
  void OnPress_CP1();
  void unlockAllCar_status();
  void RewardPlayer();
  void UpdateTxts() {}

 protected:
  void OnShown() override;
};
