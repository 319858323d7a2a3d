/*
 * Runs the garage screen: browsing the vehicles, buying or trying one, and going on to the next
 * screen. curVehicleIndex is the shared state; it picks the model, its data and its entry in the
 * saved unlock list, so the three lists must keep the same order. Browsing changes only what is
 * shown, and the choice is saved when Play or Select is pressed. Rewarded ads come back through
 * callbacks, and moves between screens go through the UI manager.
 */
#include "menus/VehicleSelectionListner.h"

#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "core/UIManager.h"
#include "menus/MenuActions.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/DrivingInput.h"
#include "save/Prefs_Data.h"

namespace {
// The constructor binds just the methods in this table. Owned, Browse and NextAfterLoading are not
// in it and are called from the code alone.
const ScreenOperations<VehicleSelectionListner> kOperations = {
    SCREEN_OPERATION(VehicleSelectionListner, FetchVehiclesDataFromResources),
    SCREEN_OPERATION(VehicleSelectionListner, ShowVehicle),
    SCREEN_OPERATION(VehicleSelectionListner, SetButtonState),
    SCREEN_OPERATION(VehicleSelectionListner, CheckTryCarRewardedButton),
    SCREEN_OPERATION(VehicleSelectionListner, UpdateTxts),
    SCREEN_OPERATION(VehicleSelectionListner, UnlockAllCarsBtn),
    SCREEN_OPERATION(VehicleSelectionListner, removeAds_Status),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_Prev),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_Next),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_UnlockVehicle),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_UnlockAllVehicle),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_RemoveAds),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_Play),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_Select),
    SCREEN_OPERATION(VehicleSelectionListner, NextUI),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_Back),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_TryCarInGarage),
    SCREEN_OPERATION(VehicleSelectionListner, Reward_TryCarRecieved),
    SCREEN_OPERATION(VehicleSelectionListner, CarRecievedGarage_OnRewardedVideo),
    SCREEN_OPERATION(VehicleSelectionListner, TryCarGarageRewarded_MessageBox),
    SCREEN_OPERATION(VehicleSelectionListner, Reward_Coins),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_GetCoins),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_DailyReward),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_Quit),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_Store),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_Settings),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_RateUs),
    SCREEN_OPERATION(VehicleSelectionListner, OnPress_MoreGames),
};

void Show(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

using namespace MenuActions;

VehicleSelectionListner::VehicleSelectionListner() {
  BindOperations(kOperations);
}

// The index must be read from the prefs before ShowVehicle and the try-offer check, which both
// depend on it. Without prefs the screen is left as it was.
void VehicleSelectionListner::OnShown() {
  engine::Log::Info("KV >> Player_InVehicle_Selection.");
  Prefs_Data* p = Prefs();
  if (!p) return;
  curVehicleIndex = p->LastSelectedVehicle();
  Show(adIconObj, true);
  FetchVehiclesDataFromResources();
  ShowVehicle(curVehicleIndex);
  UpdateTxts();
  CheckTryCarRewardedButton();
  // The offer appears only while some car is locked and the mega offer is not bought; either one
  // alone stops it.
  if (!p->AreAllCarsUnlocked() && !p->MegaOfferPurchased())
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_MegaOffer();
  if (p->AreAllCarsUnlocked()) Show(unlockAllCarsBtn, false);
  if (p->NoAdsPurchased()) Show(removeAdsButton, false);
}

void VehicleSelectionListner::Start() {
  WhitenFirstModel();
  Show(CarGarage, true);
  // This value is shared and outlives the screen, so without the reset an earlier gas value would
  // stay in force.
  engine::DrivingInput::gas = 0;  // the HUD's gas input
}

void VehicleSelectionListner::WhitenFirstModel() {
  if (vehiclesPrefabs.empty() || !vehiclesPrefabs[0]) return;
  if (auto* r = vehiclesPrefabs[0]->GetComponentInChildren<engine::MeshRenderer>(true))
    r->material().SetColor("_EmissionColor", engine::Color::White());
}

// Loads nothing; it compares the lengths of the two lists and logs a mismatch. With 10 models and
// 9 data entries, the last model would appear under the previous vehicle's name and cost.
void VehicleSelectionListner::FetchVehiclesDataFromResources() {
  if (vehiclesPrefabs.size() != vehiclesData.size())
    if (GameManager* gm = Toolbox::GameManager())
      gm->Log_ImplementationError("Data issue. Scriptables are not equal to Vehicle Prefabs");
}

// No prefs, or an index outside the saved list, counts as not owned, so callers need no range
// check of their own.
bool VehicleSelectionListner::Owned(int index) const {
  const Prefs_Data* p = Prefs();
  if (!p || index < 0 || index >= static_cast<int>(p->vehiclesUnlocked.size())) return false;
  return p->vehiclesUnlocked[static_cast<std::size_t>(index)];
}

// Exactly the model at the index is active. An index without data keeps the earlier name, cost and
// bars, but the buttons are still set from Owned.
void VehicleSelectionListner::ShowVehicle(int index) {
  for (std::size_t i = 0; i < vehiclesPrefabs.size(); ++i) Show(vehiclesPrefabs[i], static_cast<int>(i) == index);
  if (index >= 0 && index < static_cast<int>(vehiclesData.size())) {
    const VehicleSelection_Vehicle& v = vehiclesData[static_cast<std::size_t>(index)];
    if (vehicleName) vehicleName->text = v.name;
    if (vehicleCost) vehicleCost->text = std::to_string(v.cost);
    const float fills[] = {v.speed, v.accel, v.brake};
    // Stops at three, the size of fills, however many bars are assigned; the bars must stand in
    // the order speed, acceleration, brake.
    for (std::size_t i = 0; i < attributeFillImg.size() && i < 3; ++i)
      if (attributeFillImg[i]) attributeFillImg[i]->fillAmount = fills[i];
  }
  SetButtonState(Owned(index));
}

// Switches the owned and locked sets of controls as opposites, so the two never show together.
// Play needs more than ownership: it stays hidden while the UI manager reports the shop as shown
// directly, and a missing UI manager does not hide it.
void VehicleSelectionListner::SetButtonState(bool owned) {
  const UIManager* ui = Sequencer(*this);
  Show(play, owned && !(ui && ui->DirectShowingShop()));
  Show(select, owned);
  Show(unlockPanel, owned);
  Show(unlockVehicle, !owned);
  Show(lockPanel, !owned);
  Show(unlockBtn, !owned);
  if (vehicleCost) vehicleCost->gameObject().SetActive(!owned);
}

// The try offer is for a vehicle the player cannot afford; after the mega offer it is left alone.
void VehicleSelectionListner::CheckTryCarRewardedButton() {
  const Prefs_Data* p = Prefs();
  if (!p || p->MegaOfferPurchased()) return;
  if (Owned(curVehicleIndex)) {
    Show(getTryRewardedBtn, false);
    return;
  }
  const VehicleSelection_Vehicle* v = curVehicleIndex >= 0 && curVehicleIndex < static_cast<int>(vehiclesData.size())
                                          ? &vehiclesData[static_cast<std::size_t>(curVehicleIndex)]
                                          : nullptr;
  // Having exactly the price hides the offer: 500 coins for a 500-coin vehicle means it can be
  // bought. A vehicle without data gets no offer either.
  Show(getTryRewardedBtn, v && p->GoldCoins() < v->cost);
}

void VehicleSelectionListner::UpdateTxts() {
  WhitenFirstModel();
  if (coinsTxt) coinsTxt->text = CoinsText();
}

void VehicleSelectionListner::UnlockAllCarsBtn(bool shown) {
  Show(unlockAllCarsBtn, shown);
}

// Hides the button without asking the prefs, so the caller must already know that the ads are
// gone.
void VehicleSelectionListner::removeAds_Status() {
  Show(removeAdsButton, false);
}

void VehicleSelectionListner::Browse(int step) {
  const int count = static_cast<int>(vehiclesPrefabs.size());
  // An empty list would make the remainder below a division by zero.
  if (count == 0) return;
  // Wraps at both ends. In C++ the remainder of a negative number is negative, hence the added
  // count: with 5 vehicles, -1 from index 0 gives (-1 + 5) % 5 = 4, and +1 from index 4 gives 0.
  curVehicleIndex = ((curVehicleIndex + step) % count + count) % count;
  ShowVehicle(curVehicleIndex);
  CheckTryCarRewardedButton();
}

void VehicleSelectionListner::OnPress_Next() {
  PlayButtonPress();
  Play(&SoundsManager::Scroll);
  Browse(+1);
}

void VehicleSelectionListner::OnPress_Prev() {
  PlayButtonPress();
  Play(&SoundsManager::Scroll);
  Browse(-1);
}

// Too few coins open the low-coin dialog, which offers the store. Buying does not select.
void VehicleSelectionListner::OnPress_UnlockVehicle() {
  PlayButtonPress();
  Prefs_Data* p = Prefs();
  if (!p || curVehicleIndex < 0 || curVehicleIndex >= static_cast<int>(vehiclesData.size())) return;
  const int cost = vehiclesData[static_cast<std::size_t>(curVehicleIndex)].cost;
  if (p->GoldCoins() < cost) {
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_LowCoinUnlockCar(curVehicleIndex);
    return;
  }
  // Checked before the coins are taken, so a vehicle with no entry in the saved list costs
  // nothing.
  if (curVehicleIndex >= static_cast<int>(p->vehiclesUnlocked.size())) return;
  p->SetGoldCoins(p->GoldCoins() - cost);
  p->vehiclesUnlocked[static_cast<std::size_t>(curVehicleIndex)] = true;
  // The model and texts are already right, so only the buttons change over to the owned set.
  SetButtonState(true);
}

void VehicleSelectionListner::OnPress_UnlockAllVehicle() {
  PlayButtonPress();
  BuyWithNetworkCheck(Purchase::UnlockAllVehicles);
}

void VehicleSelectionListner::OnPress_RemoveAds() {
  BuyWithNetworkCheck(Purchase::RemoveAds);
}

// Saves the choice, hides the garage and covers the change with a loading screen; the coroutine
// moves on after the wait. The loading object is kept in fakeLoading_ so that NextUI can remove
// it.
void VehicleSelectionListner::OnPress_Play() {
  PlayButtonPress();
  if (Prefs_Data* p = Prefs()) p->SetLastSelectedVehicle(curVehicleIndex);
  engine::Log::Info("KV >> PlayBtn Pressed.");
  Show(CarGarage, false);
  if (GameManager* gm = Toolbox::GameManager()) fakeLoading_ = gm->InstantiateUI_FakeLoading();
  StartCoroutine(NextAfterLoading());
}

engine::Coroutine VehicleSelectionListner::NextAfterLoading() {
  co_await engine::Wait(kPlayLoadingSeconds);
  NextUI();
}

void VehicleSelectionListner::NextUI() {
  // NextUI can also be reached through the operations table, without Play and so without a loading
  // screen, hence the check.
  if (fakeLoading_) engine::Destroy(fakeLoading_.get());
  if (UIManager* ui = Sequencer(*this)) ui->ShowNextUI();
}

// Also keeps the shown (owned) vehicle as the selected one.
void VehicleSelectionListner::OnPress_Select() {
  PlayButtonPress();
  if (Prefs_Data* p = Prefs()) {
    p->SetLastSelectedGameMode(1);
    if (Owned(curVehicleIndex)) p->SetLastSelectedVehicle(curVehicleIndex);
  }
  if (UIManager* ui = Sequencer(*this)) {
    // Clearing this lets SetButtonState show Play again for an owned vehicle.
    ui->SetDirectShowingShop(false);
    ui->ShowPrevUI();
  }
}

void VehicleSelectionListner::OnPress_Back() {
  if (UIManager* ui = Sequencer(*this)) {
    // A garage opened directly as the shop returns to the main menu; otherwise it steps back one
    // screen.
    if (ui->DirectShowingShop())
      ui->DirectShowMain();
    else
      ui->ShowPrevUI();
  }
  PlayButtonPress();
}

void VehicleSelectionListner::OnPress_TryCarInGarage() {
  PlayButtonPress();
  // The reward unlocks whichever vehicle curVehicleIndex names when the callback runs, as the
  // index is not stored at the press.
  MediationHandler::ShowRewardedOffer(*this, &VehicleSelectionListner::Reward_TryCarRecieved);
}

void VehicleSelectionListner::Reward_TryCarRecieved() {
  engine::Log::Info("KV >> TRY CAR GARAGE HAVE BEEN REWARDED.");
  CarRecievedGarage_OnRewardedVideo();
  TryCarGarageRewarded_MessageBox();
}

// One level in a locked vehicle; the next level result locks it again.
void VehicleSelectionListner::CarRecievedGarage_OnRewardedVideo() {
  Prefs_Data* p = Prefs();
  if (!p) return;
  // The try sets the same saved entry as a purchase, so Owned cannot tell them apart. The
  // TryCarGarage mark and the two indexes, the earlier selection and the tried vehicle, record
  // that this was a try.
  GaragePrevious_curVehicleIndex = p->LastSelectedVehicle();
  engine::PlayerPrefs::SetInt("TryCarGarage", 1);
  if (curVehicleIndex >= 0 && curVehicleIndex < static_cast<int>(p->vehiclesUnlocked.size()))
    p->vehiclesUnlocked[static_cast<std::size_t>(curVehicleIndex)] = true;
  GarageUnlocked_curVehicleIndex = curVehicleIndex;
  CheckTryCarRewardedButton();
  SetButtonState(Owned(curVehicleIndex));
  // Needed although the check above also hides the button: after the mega offer that check returns
  // early and leaves the button alone.
  Show(getTryRewardedBtn, false);
}

void VehicleSelectionListner::TryCarGarageRewarded_MessageBox() {
  if (GameManager* gm = Toolbox::GameManager())
    gm->Instantiate_MessageTryCar("THIS CAR IS UNLOCKED.", "CONGRATULATIONS");
}

void VehicleSelectionListner::Reward_Coins() {
  RewardCoins("KV >> VS_COINS has been rewarded");
}

void VehicleSelectionListner::OnPress_GetCoins() {
  Play(&SoundsManager::Menu_Option);
  MediationHandler::ShowRewardedOffer(*this, &VehicleSelectionListner::Reward_Coins);
}

// This opener and those for the store and settings call the shared MenuActions helper directly,
// while quit, rate-us and more-games play the click sound here first.
void VehicleSelectionListner::OnPress_DailyReward() {
  OpenDailyReward();
}

void VehicleSelectionListner::OnPress_Quit() {
  PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Quit();
}

void VehicleSelectionListner::OnPress_Store() {
  OpenStore();
}

void VehicleSelectionListner::OnPress_Settings() {
  OpenSettings();
}

void VehicleSelectionListner::OnPress_RateUs() {
  PlayButtonPress();
  OpenRateUs();
}

void VehicleSelectionListner::OnPress_MoreGames() {
  PlayButtonPress();
  OpenDeveloperPage();
}
