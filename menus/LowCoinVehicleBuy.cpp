/*
 * Tells the player what a vehicle costs against the coins at hand and offers the way to the store.
 * SetCurVehicle fills in the message, so it has to be called for the text to match the vehicle.
 */
#include "menus/LowCoinVehicleBuy.h"

#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "menus/GarageVehicles.h"
#include "menus/MenuActions.h"
#include "platform/ui/UI.h"
#include "save/Prefs_Data.h"

namespace {
const ScreenOperations<LowCoinVehicleBuy> kOperations = {
    SCREEN_OPERATION(LowCoinVehicleBuy, SetCurVehicle),
    SCREEN_OPERATION(LowCoinVehicleBuy, OnPress_Close),
    SCREEN_OPERATION(LowCoinVehicleBuy, OnPress_Unlock),
    SCREEN_OPERATION(LowCoinVehicleBuy, OnPress_UnlockAll),
};
}  // namespace

LowCoinVehicleBuy::LowCoinVehicleBuy() {
  BindOperations(kOperations);
}

// Our own text: what the vehicle costs and what the player has.
void LowCoinVehicleBuy::SetCurVehicle(int vehicle) {
  curVehicle = vehicle;
  // An index outside the catalogue gives nullptr: curVehicle still takes the number, but the
  // message keeps its former text.
  const VehicleSelection_Vehicle* v = GarageVehicles::ForIndex(vehicle);
  if (messageTxt && v)
    messageTxt->text =
        v->name + " costs " + std::to_string(v->cost) + " coins. You have " + MenuActions::CoinsText() + ".";
}

void LowCoinVehicleBuy::OnPress_Close() {
  ClickAndClose();
}

void LowCoinVehicleBuy::OnPress_Unlock() {
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Shop();
  // Closing does not depend on the shop: the dialog goes away even without a GameManager.
  OnPress_Close();
}

void LowCoinVehicleBuy::OnPress_UnlockAll() {}
