/*
 * Drives the main menu panel and the offers that may open over it. Each showing restores the time
 * scale, refreshes the coins, opens a due daily reward and, until it has been shown, starts a
 * coroutine for the full-screen promotion. Start opens the mega offer, and that coroutine holds
 * the promotion back while the offer is present. Button presses either step through the panel
 * sequence or open separate views through GameManager.
 */
#include "menus/MainMenuListner.h"

#include "core/AdIconHandler.h"
#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "core/UIManager.h"
#include "menus/MegaOfferHandler.h"
#include "menus/MenuActions.h"
#include "platform/Engine.h"
#include "platform/ui/UI.h"
#include "save/Prefs_Data.h"

namespace {
const ScreenOperations<MainMenuListner> kOperations = {
    SCREEN_OPERATION(MainMenuListner, UpdateTxts),
    SCREEN_OPERATION(MainMenuListner, MegaPurchaseHandling),
    SCREEN_OPERATION(MainMenuListner, OnPress_Mode),
    SCREEN_OPERATION(MainMenuListner, OnPress_backFromMode),
    SCREEN_OPERATION(MainMenuListner, OnPress_Next),
    SCREEN_OPERATION(MainMenuListner, OnPress_Settings),
    SCREEN_OPERATION(MainMenuListner, OnPress_Quit),
    SCREEN_OPERATION(MainMenuListner, OnPress_Store),
    SCREEN_OPERATION(MainMenuListner, OnPress_RateUs),
    SCREEN_OPERATION(MainMenuListner, OnPress_MoreGames),
    SCREEN_OPERATION(MainMenuListner, OnPress_PrivacyPolicy),
    SCREEN_OPERATION(MainMenuListner, OnPress_AdsScene),
    SCREEN_OPERATION(MainMenuListner, OnPress_MegaOfferButton),
    SCREEN_OPERATION(MainMenuListner, OnPress_GetCoins),
    SCREEN_OPERATION(MainMenuListner, OnPress_WatchVideo),
    SCREEN_OPERATION(MainMenuListner, Reward_Coins),
    SCREEN_OPERATION(MainMenuListner, OnPress_languagePanel),
    SCREEN_OPERATION(MainMenuListner, OnPress_FB),
    SCREEN_OPERATION(MainMenuListner, ShowBannner),
    SCREEN_OPERATION(MainMenuListner, DisableVehicleSelection),
};
}  // namespace

using namespace MenuActions;

MainMenuListner::MainMenuListner() {
  BindOperations(kOperations);
}

void MainMenuListner::OnShown() {
  engine::Time::SetTimeScale(1);  // a paused level may have left it at 0
  UpdateTxts();
  Prefs_Data* p = Prefs();
  GameManager* gm = Toolbox::GameManager();
  // A time exactly equal to the due time already counts as due. The test runs at each showing, so
  // the reward is offered again for as long as the saved time lies in the past.
  if (p && gm && engine::Clock::Now() >= p->NextDailyRewardTime()) gm->Instantiate_DailyReward();
  // Written at each showing without a condition, so the second mode is open once this panel has
  // appeared with save data present.
  if (p) p->SetMode2Unlocked(true);
  // Repeated here because the purchase may have been made since the panel was last shown.
  MegaPurchaseHandling();
  if (!fullScreenPromotionShown) StartCoroutine(FullScreenPromotionAfterMegaOffer());
}

// Once the mega offer is gone and the promotion documents have been read; until then it asks again every
// second while the main menu is shown.
engine::Coroutine MainMenuListner::FullScreenPromotionAfterMegaOffer() {
  co_await engine::NextFrame();  // the mega offer opens in Start
  // The flag is static and tested again on each pass, so a coroutine left from an earlier showing
  // ends once another has shown the promotion.
  while (!fullScreenPromotionShown) {
    // After a failed attempt the loop comes back to this wait, so a mega offer opened in the
    // meantime holds the promotion back again.
    co_await engine::Until([] { return !engine::FindObjectOfType<MegaOfferHandler>(); });
    AdIconHandler* promotion = Toolbox::AdIconHandler();
    if (promotion && promotion->ShowFullScreenPromotion())
      fullScreenPromotionShown = true;
    else
      co_await engine::WaitRealtime(1);
  }
}

// Once per run, until the offer is bought.
void MainMenuListner::Start() {
  GameManager* gm = Toolbox::GameManager();
  const Prefs_Data* p = Prefs();
  if (!gm || !p) return;
  // The flag lives in GameManager rather than in this panel, so a newly created panel still knows
  // that the offer was opened.
  if (!gm->FirstShowMegaOffer() && !p->MegaOfferPurchased()) {
    gm->Instantiate_MegaOffer();
    gm->SetFirstShowMegaOffer(true);
  }
}

void MainMenuListner::UpdateTxts() {
  if (coinsTxt) coinsTxt->text = CoinsText();
}

void MainMenuListner::MegaPurchaseHandling() {
  const Prefs_Data* p = Prefs();
  // This only ever hides the button; without a recorded purchase it is left as it is.
  if (p && p->MegaOfferPurchased() && MegaOfferButton) MegaOfferButton->SetActive(false);
}

void MainMenuListner::OnPress_Mode() {
  PlayButtonPress();
  // Moves within the panel sequence, unlike OnPress_Next, which opens the vehicle selection
  // through GameManager and leaves the sequence where it is.
  if (UIManager* ui = Sequencer(*this)) ui->ShowNextUI();
}

void MainMenuListner::OnPress_backFromMode() {
  PlayButtonPress();
  if (UIManager* ui = Sequencer(*this)) ui->ShowPrevUI();
}

void MainMenuListner::OnPress_Next() {
  PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_VehicleSelection();
}

void MainMenuListner::OnPress_Settings() {
  OpenSettings();
}

void MainMenuListner::OnPress_Quit() {
  PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Quit();
}

void MainMenuListner::OnPress_Store() {
  PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Shop();
}

void MainMenuListner::OnPress_RateUs() {
  PlayButtonPress();
  OpenRateUs();
}

void MainMenuListner::OnPress_MoreGames() {
  PlayButtonPress();
  OpenDeveloperPage();
}

void MainMenuListner::OnPress_PrivacyPolicy() {
  PlayButtonPress();
  OpenPrivacyPolicy();
}

void MainMenuListner::OnPress_AdsScene() {
  if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(4, false);
}

// With network the offer opens (the offer itself starts the purchase).
void MainMenuListner::OnPress_MegaOfferButton() {
  // Without network the press ends here and no offer is created.
  if (!NetworkOrMessage()) return;
  if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_MegaOffer();
}

void MainMenuListner::OnPress_GetCoins() {
  Play(&SoundsManager::Menu_Option);
}

void MainMenuListner::OnPress_WatchVideo() {
  PlayButtonPress();
  // The coins come from Reward_Coins, passed as the callback; the press itself changes no balance.
  MediationHandler::ShowRewardedOffer(*this, &MainMenuListner::Reward_Coins);
}

void MainMenuListner::Reward_Coins() {
  // The other screens call the same helper with ES_COINS and LS_COINS, so the log tells which
  // screen gave the reward.
  RewardCoins("KV >> MM_COINS has been rewarded");
}

void MainMenuListner::OnPress_languagePanel() {
  PlayButtonPress();
}

void MainMenuListner::OnPress_FB() {}

void MainMenuListner::ShowBannner() {}

void MainMenuListner::DisableVehicleSelection() {
  // Turns the object off without destroying it, so the pointer stays usable and a second call does
  // no harm.
  if (vehicleSelMenu) vehicleSelMenu->SetActive(false);
}
