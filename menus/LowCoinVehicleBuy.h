#pragma once
// The low-coin dialog ("UI/LowCoinVehicleBuy"): the vehicle the player lacked coins for, and the store.
#include "core/Screen.h"

namespace engine {
class Text;
}

class LowCoinVehicleBuy : public Screen {
 public:
  LowCoinVehicleBuy();

  engine::Text* messageTxt = nullptr;

  int CurVehicle() const { return curVehicle; }
  void SetCurVehicle(int vehicle);
  void OnPress_Close();
  void OnPress_Unlock();
  void OnPress_UnlockAll();

 private:
  int curVehicle = 0;
};
