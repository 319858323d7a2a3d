/*
 * Binds the two buttons' operation names to their methods, so the offer can be closed or its
 * unlock-everything purchase started behind the network check.
 */
#include "menus/MegaOfferHandler.h"

#include "menus/MenuActions.h"

namespace {
const ScreenOperations<MegaOfferHandler> kOperations = {
    SCREEN_OPERATION(MegaOfferHandler, OnPress_Close),
    SCREEN_OPERATION(MegaOfferHandler, OnPress_GotIt),
};
}  // namespace

MegaOfferHandler::MegaOfferHandler() {
  BindOperations(kOperations);
}

void MegaOfferHandler::OnPress_Close() {
  Close();
}

void MegaOfferHandler::OnPress_GotIt() {
  MenuActions::BuyWithNetworkCheck(MenuActions::Purchase::UnlockAll);
}
