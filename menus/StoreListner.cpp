/*
 * Sells the packs, offers coins for a rewarded ad and keeps the shown balance current. Coin packs
 * are bought by product name, the two unlocks by a Purchase value, and each press plays its sound
 * first. The ad pays out later, through the callback given to the mediation handler.
 */
#include "menus/StoreListner.h"

#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "menus/MainMenuListner.h"
#include "menus/MenuActions.h"
#include "platform/ui/UI.h"
#include "save/Prefs_Data.h"

namespace {
const ScreenOperations<StoreListner> kOperations = {
    SCREEN_OPERATION(StoreListner, UpdateTxts),    SCREEN_OPERATION(StoreListner, UnlockAllCarsButtonHandling),
    SCREEN_OPERATION(StoreListner, OnPress_Close), SCREEN_OPERATION(StoreListner, OnPress_Pack1),
    SCREEN_OPERATION(StoreListner, OnPress_Pack2), SCREEN_OPERATION(StoreListner, OnPress_Pack3),
    SCREEN_OPERATION(StoreListner, OnPress_Pack4), SCREEN_OPERATION(StoreListner, OnPress_Pack5),
    SCREEN_OPERATION(StoreListner, OnPress_Pack6), SCREEN_OPERATION(StoreListner, OnPress_GetCoins),
    SCREEN_OPERATION(StoreListner, Reward_Coins),  SCREEN_OPERATION(StoreListner, CoinsReceiving_Message),
};

// Packs 2-6 need the network; pack 1 shows the waiting box whatever it is.
void PackWithNetwork(const char* product) {
  MenuActions::Play(&SoundsManager::Menu_Option);
  // A failed check ends the press here, so no purchase starts and no waiting box is left on the
  // screen.
  if (!MenuActions::NetworkOrMessage()) return;
  MenuActions::BuyProduct(product);
  MenuActions::ShowWaiting();
}
}  // namespace

using namespace MenuActions;

StoreListner::StoreListner() {
  BindOperations(kOperations);
}

// The main menu may not exist when the store goes away, so it is looked up at that moment and its
// banner is shown only if it is found.
void StoreListner::OnHidden() {
  if (auto* menu = engine::FindObjectOfType<MainMenuListner>()) menu->ShowBannner();
}

void StoreListner::Start() {
  UpdateTxts();
  UnlockAllCarsButtonHandling();
}

// Every frame: the balance is current also without the coins broadcast.
void StoreListner::Update() {
  UpdateTxts();
}

void StoreListner::UpdateTxts() {
  if (coinsTxt) coinsTxt->text = CoinsText();
}

// Reads -1 as nothing left to unlock. It only ever hides the button and never shows it again, and
// without prefs it leaves the button as it is.
void StoreListner::UnlockAllCarsButtonHandling() {
  const Prefs_Data* p = Prefs();
  if (p && p->GetLockedItemIndex(1) == -1 && allVehiclesUnlockButton) allVehiclesUnlockButton->SetActive(false);
}

void StoreListner::OnPress_Close() {
  ClickAndClose();
}

void StoreListner::OnPress_Pack1() {
  Play(&SoundsManager::Menu_Option);
  BuyProduct("packone");
  ShowWaiting();
}
void StoreListner::OnPress_Pack2() {
  PackWithNetwork("packtwo");
}
void StoreListner::OnPress_Pack3() {
  PackWithNetwork("packthree");
}
void StoreListner::OnPress_Pack4() {
  PackWithNetwork("packfour");
}
// Packs 5 and 6 leave the network check to BuyWithNetworkCheck, so they do not go through
// PackWithNetwork.
void StoreListner::OnPress_Pack5() {
  Play(&SoundsManager::Menu_Option);
  BuyWithNetworkCheck(Purchase::UnlockAllVehicles);
}
void StoreListner::OnPress_Pack6() {
  Play(&SoundsManager::Menu_Option);
  BuyWithNetworkCheck(Purchase::RemoveAds);
}

void StoreListner::OnPress_GetCoins() {
  Play(&SoundsManager::Menu_Option);
  // Nothing is paid at the press; Reward_Coins is handed over as the callback that pays.
  MediationHandler::ShowRewardedOffer(*this, &StoreListner::Reward_Coins);
}

void StoreListner::Reward_Coins() {
  RewardCoins("KV >> Store_COINS has been rewarded");
}

void StoreListner::CoinsReceiving_Message() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Message("You have received COINS.", "Congratulations");
}
