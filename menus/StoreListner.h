#pragma once
// The store ("UI/Store"): the coin packs, unlock-all-vehicles and remove-ads, and the balance.
#include "core/Screen.h"

namespace engine {
class Text;
}

class StoreListner : public Screen {
 public:
  StoreListner();

  engine::Text* coinsTxt = nullptr;
  engine::GameObject* allVehiclesUnlockButton = nullptr;

  void Start() override;
  void Update() override;

  void UpdateTxts();
  void UnlockAllCarsButtonHandling();
  void OnPress_Close();
  // Packs 1-4: the coin packs "packone" ... "packfour"; 5: unlock all vehicles; 6: remove ads.
  void OnPress_Pack1();
  void OnPress_Pack2();
  void OnPress_Pack3();
  void OnPress_Pack4();
  void OnPress_Pack5();
  void OnPress_Pack6();
  void OnPress_GetCoins();
  void Reward_Coins();
  void CoinsReceiving_Message();

 protected:
  void OnHidden() override;
};
