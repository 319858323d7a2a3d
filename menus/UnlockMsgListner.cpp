/*
 * Fills the dialog with one vehicle's picture and name, both found by the same index.
 */
#include "menus/UnlockMsgListner.h"

#include "menus/GarageVehicles.h"
#include "platform/ui/UI.h"

namespace {
const ScreenOperations<UnlockMsgListner> kOperations = {
    SCREEN_OPERATION(UnlockMsgListner, EnableProduct),
    SCREEN_OPERATION(UnlockMsgListner, OnPress_Okay),
};
}  // namespace

UnlockMsgListner::UnlockMsgListner() {
  BindOperations(kOperations);
}

// Picture and name are looked up separately: an index outside productImg keeps the old picture,
// yet the name can still change.
void UnlockMsgListner::EnableProduct(int index) {
  if (img && index >= 0 && index < static_cast<int>(productImg.size()))
    img->sprite = productImg[static_cast<std::size_t>(index)];
  if (nameTxt)
    if (const VehicleSelection_Vehicle* v = GarageVehicles::ForIndex(index)) nameTxt->text = v->name;
}

void UnlockMsgListner::OnPress_Okay() {
  ClickAndClose();
}
