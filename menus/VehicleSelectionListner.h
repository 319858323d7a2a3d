/*
 * Declares the state and button handlers of the garage screen. The widget and prefab pointers are
 * plain, and no destructor is declared here that would free them. The index being browsed belongs
 * to the instance, while the previous and unlocked indices are references into MenuChoices, so
 * they are shared by all instances and outlast the screen. Start, OnShown and OnPress_Play
 * override base-class virtuals, so the bases can call them without knowing this type.
 */
#pragma once
// The garage: one vehicle at a time on the 3D stand with its name, price and three attribute bars;
// browse, buy with coins, the unlock-all purchase, a one-level try, and play.
#include <vector>

#include "core/MenuChoices.h"
#include "core/Screen.h"
#include "menus/Garage.h"
#include "menus/GarageVehicles.h"
#include "platform/Coroutine.h"

namespace engine {
// Forward declarations suffice because the members below hold only pointers to these types; code
// that dereferences them needs the UI header.
class Text;
class Image;
}  // namespace engine

class VehicleSelectionListner : public Screen, public Garage {
 public:
  VehicleSelectionListner();

  static constexpr float kPlayLoadingSeconds = 8;
  // These two are aliases, not copies: assigning through them changes the value in MenuChoices
  // itself, and a reference cannot be bound to something else later.
  static inline int& GaragePrevious_curVehicleIndex = MenuChoices::GaragePrevious_curVehicleIndex;
  static inline int& GarageUnlocked_curVehicleIndex = MenuChoices::GarageUnlocked_curVehicleIndex;

  engine::GameObject* play = nullptr;
  engine::GameObject* select = nullptr;
  engine::GameObject* unlockVehicle = nullptr;
  engine::GameObject* removeAdsButton = nullptr;
  engine::GameObject* lockPanel = nullptr;
  engine::GameObject* unlockBtn = nullptr;
  engine::GameObject* unlockPanel = nullptr;
  engine::GameObject* unlockAllCarsBtn = nullptr;
  engine::GameObject* getTryRewardedBtn = nullptr;
  engine::GameObject* adIconObj = nullptr;
  engine::GameObject* CarGarage = nullptr;
  engine::Text* vehicleName = nullptr;
  engine::Text* vehicleCost = nullptr;
  engine::Text* coinsTxt = nullptr;
  std::vector<engine::Image*> attributeFillImg;  // speed, acceleration, brake
  std::vector<engine::GameObject*> vehiclesPrefabs;
  std::vector<VehicleSelection_Vehicle> vehiclesData;

  // Per instance, so a newly built screen starts at 0 until some code sets it.
  int curVehicleIndex = 0;

  void Start() override;

  void FetchVehiclesDataFromResources();
  void ShowVehicle(int index);
  void SetButtonState(bool owned);
  void CheckTryCarRewardedButton();
  void UpdateTxts();
  void UnlockAllCarsBtn(bool shown);
  void removeAds_Status();
  void OnPress_Prev();
  void OnPress_Next();
  void OnPress_UnlockVehicle();
  void OnPress_UnlockAllVehicle();
  void OnPress_RemoveAds();
  void OnPress_Play() override;
  void OnPress_Select();
  void NextUI();
  void OnPress_Back();
  void OnPress_TryCarInGarage();
  void Reward_TryCarRecieved();
  void CarRecievedGarage_OnRewardedVideo();
  void TryCarGarageRewarded_MessageBox();
  void Reward_Coins();
  void OnPress_GetCoins();
  void OnPress_DailyReward();
  void OnPress_Quit();
  void OnPress_Store();
  void OnPress_Settings();
  void OnPress_RateUs();
  void OnPress_MoreGames();

  // What the shown vehicle offers, for the runner's `print garage`.
  bool Owned(int index) const;

 protected:
  void OnShown() override;

 private:
  void Browse(int step);
  void WhitenFirstModel();
  engine::Coroutine NextAfterLoading();
  engine::Ref<engine::GameObject> fakeLoading_;
};
