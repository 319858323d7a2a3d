/*
 * Gives the menu screens free functions that keep no state of their own; those that need a manager
 * fetch it anew on each call and test the pointer before use, so a missing one skips or logs the
 * step. A checked purchase runs NetworkOrMessage, then StartPurchase, then ShowWaiting. The coin
 * text and the coin reward both reach the balance through Prefs.
 */
#include "menus/MenuActions.h"

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/PurchaseController.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "core/UIManager.h"
#include "platform/Log.h"
#include "save/DB.h"

namespace MenuActions {

Prefs_Data* Prefs() {
  DB* db = Toolbox::DB();
  // Points into the DB object itself, so the record is not the caller's to delete and lasts no
  // longer than that object.
  return db ? &db->prefs : nullptr;
}

void Play(const engine::AudioClip* SoundsManager::*clip) {
  // The clip is given as a pointer to a member, so a caller can name it without holding a manager;
  // it is read from the live manager here, and nothing plays when there is none.
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(sm->*clip);
}

void PlayButtonPress() {
  SoundsManager::PlayButtonPress();
}

std::string CoinsText() {
  const Prefs_Data* p = Prefs();
  return std::to_string(p ? p->GoldCoins() : 0);
}

bool NetworkOrMessage() {
  GameManager* gm = Toolbox::GameManager();
  // Without a game manager there is nobody to ask or to show the box, so the answer is false and
  // no message appears.
  if (!gm) return false;
  if (gm->IsNetworkAvailable()) return true;
  gm->Instantiate_Message(kNoNetworkText, kNoNetworkHeading);
  return false;
}

void ShowWaiting() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Waiting(kWaitingText, kWaitingHeading);
}

namespace {
const char* NameOf(Purchase purchase) {
  switch (purchase) {
    case Purchase::UnlockAllLevels:
      return "Buy_UnlockAll_Levels";
    case Purchase::UnlockAllVehicles:
      return "Buy_UnlockAll_Vehicles";
    case Purchase::UnlockAll:
      return "Buy_UnlockAll";
    case Purchase::RemoveAds:
      return "Buy_RemoveAds";
  }
  return "?";
}
}  // namespace

void StartPurchase(Purchase purchase) {
  PurchaseController* store = PurchaseController::Instance();
  if (!store) {
    engine::Log::Info(std::string("KV >> no purchase controller running; ") + NameOf(purchase) + " not started");
    return;
  }
  switch (purchase) {
    case Purchase::UnlockAllLevels:
      store->Buy_UnlockAll_Levels();
      break;
    case Purchase::UnlockAllVehicles:
      store->Buy_UnlockAll_Vehicles();
      break;
    case Purchase::UnlockAll:
      store->Buy_UnlockAll();
      break;
    case Purchase::RemoveAds:
      store->Buy_RemoveAds();
      break;
  }
}

void BuyWithNetworkCheck(Purchase purchase) {
  if (!NetworkOrMessage()) return;
  StartPurchase(purchase);
  ShowWaiting();
}

// Goes straight to the store: unlike BuyWithNetworkCheck it neither tests the network nor opens
// the waiting box, so a caller that wants those must add them.
void BuyProduct(const std::string& productId) {
  PurchaseController* store = PurchaseController::Instance();
  if (!store) {
    engine::Log::Info("KV >> no purchase controller running; " + productId + " not bought");
    return;
  }
  store->BuyProductID(productId);
}

void RewardCoins(const std::string& logLine) {
  engine::Log::Info(logLine);
  if (Prefs_Data* p = Prefs()) p->SetGoldCoins(p->GoldCoins() + 1000);
  if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_CoinEffect();
}

void OpenDailyReward() {
  PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_DailyReward();
}
void OpenSettings() {
  PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Settings();
}
void OpenStore() {
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Shop();
}

void OpenRateUs() {
  if (GameManager* gm = Toolbox::GameManager()) GameLinks::Open(gm->Get_RateUsLink(), "rate-us");
}
void OpenDeveloperPage() {
  GameLinks::Open(GameLinks::Get().developerPage, "developer page");
}
// The second link to the developer page: the store's other-games list, first entry.
void OpenDeveloperPageCP1() {
  GameLinks::Open(GameLinks::Get().OtherGame(0), "developer page");
}
void OpenPrivacyPolicy() {
  GameLinks::Open(GameLinks::Get().privacyPolicy, "privacy policy");
}

UIManager* Sequencer(const engine::Component& panel) {
  return panel.GetComponentInParent<UIManager>();
}

std::string CountdownString(engine::DateTime moment, engine::DateTime now) {
  const engine::TimeSpan span = moment - now;
  // Whole days fold into the hours: 2 days, 5 hours, 7 minutes and 9 seconds give 2 * 24 + 5 = 53,
  // so the text is "53H 7M 9S", without leading zeros.
  const int hours = span.Days() * 24 + span.Hours();
  return std::to_string(hours) + "H " + std::to_string(span.Minutes()) + "M " + std::to_string(span.Seconds()) + "S";
}

}  // namespace MenuActions
