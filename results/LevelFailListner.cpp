/*
 * Draws a small reward for a lost run in Start, pays it at once and keeps the four number labels
 * filled from Update, with no counting animation. The buttons then restart the run, go to the menu
 * or ask for a rewarded offer. Offer callbacks pay the same coins again, skip the level or lend a
 * vehicle. The last two lead straight into a new gameplay load and close the screen.
 */
#include "results/LevelFailListner.h"

#include <string>

#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/MenuChoices.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/ui/UI.h"
#include "results/ResultCommon.h"
#include "results/TrialRecord.h"
#include "save/Prefs_Data.h"

namespace {

// The strings given to MakeButton in BuildLevelFail, such as "OnPress_SkipLevelRewardedVideo",
// refer to these entries, so a new button handler needs one here too.
const ScreenOperations<LevelFailListner> kOperations = {
    SCREEN_OPERATION(LevelFailListner, OnPress_Restart),
    SCREEN_OPERATION(LevelFailListner, OnPress_RestartPanel2),
    SCREEN_OPERATION(LevelFailListner, OnPress_Home),
    SCREEN_OPERATION(LevelFailListner, OnPress_Next),
    SCREEN_OPERATION(LevelFailListner, OnPress_Garage),
    SCREEN_OPERATION(LevelFailListner, OnPress_Shop),
    SCREEN_OPERATION(LevelFailListner, OnPress_2xVideoReward),
    SCREEN_OPERATION(LevelFailListner, Reward_2XCoins),
    SCREEN_OPERATION(LevelFailListner, CoinRewarded_MessageBox),
    SCREEN_OPERATION(LevelFailListner, OnPress_SkipLevelRewardedVideo),
    SCREEN_OPERATION(LevelFailListner, Reward_LevelSkipped),
    SCREEN_OPERATION(LevelFailListner, LevelSkiped_OnRewardedVideo),
    SCREEN_OPERATION(LevelFailListner, OnPress_TryCarReward),
    SCREEN_OPERATION(LevelFailListner, SelectRandomLockedCar),
    SCREEN_OPERATION(LevelFailListner, Reward_TryCarRecieved),
    SCREEN_OPERATION(LevelFailListner, CarRecieved_OnRewardedVideo),
    SCREEN_OPERATION(LevelFailListner, OnPress_Pack5),
    SCREEN_OPERATION(LevelFailListner, OnPress_UnlockAllVehicle),
    SCREEN_OPERATION(LevelFailListner, OnPress_CP1),
    SCREEN_OPERATION(LevelFailListner, unlockAllCar_status),
    SCREEN_OPERATION(LevelFailListner, RewardPlayer),
    SCREEN_OPERATION(LevelFailListner, UpdateTxts),
};

using namespace ResultCommon;

void ShowLoading() {
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Loading();
}
void LoadMenu() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Load_MenuScene(true);
}

}  // namespace

LevelFailListner::LevelFailListner() {
  BindOperations(kOperations);
}

void LevelFailListner::OnShown() {
  const Prefs_Data* p = Record();
  if (p && p->AreAllCarsUnlocked() && UnlockAllCarsBtn) UnlockAllCarsBtn->SetActive(false);
}

void LevelFailListner::Start() {
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(sm->levelFail);
  // The upper bounds are excluded, so the time bonus is 300 to 599, the stunts bonus 10 to 19 and
  // the total 310 to 618. The lives left and the mode play no part.
  timeBonus = engine::Random::Range(300, 600);
  stuntsBonus = engine::Random::Range(10, 20);
  totalCoins = timeBonus + stuntsBonus;
  coinsReward = totalCoins;
  Prefs_Data* p = Record();
  // The figures are drawn before this check, so the labels have numbers to show even when there is
  // no record to pay into.
  if (!p) return;
  // The lent vehicle goes back before OfferTrialIfAny draws the next one, so the draw sees the
  // record without the loan.
  TrialRecord::TakeBack(*p);
  RewardPlayer();
  OfferTrialIfAny(*p, tryCarRewardBtn);
}

// The figures do not change after Start, so this writes the same text each frame. A total of 310
// shows 620 on the double button, the sum of the payment already made and the one offered.
void LevelFailListner::Update() {
  if (timeBonusTxt) timeBonusTxt->text = std::to_string(timeBonus);
  if (stuntsBonusTxt) stuntsBonusTxt->text = std::to_string(stuntsBonus);
  if (totalCoinsTxt) totalCoinsTxt->text = std::to_string(totalCoins);
  if (doubleRewardCoinsTxt) doubleRewardCoinsTxt->text = std::to_string(2 * totalCoins);
}

void LevelFailListner::OnPress_Restart() {
  SoundsManager::PlayButtonPress();
  ShowLoading();
  LoadGameplay(1);
  Close();
}

// Restarts like OnPress_Restart, but without asking for the loading screen first.
void LevelFailListner::OnPress_RestartPanel2() {
  SoundsManager::PlayButtonPress();
  LoadGameplay(1);
  Close();
}

void LevelFailListner::OnPress_Home() {
  SoundsManager::PlayButtonPress();
  // Set ahead of the menu load; the garage button loads the menu without it.
  MenuChoices::backtoMenu = true;
  ShowLoading();
  LoadMenu();
  Close();
}

// Does not move the selected level, since a lost run has not earned the next one. Skipping ahead
// is left to LevelSkiped_OnRewardedVideo.
void LevelFailListner::OnPress_Next() {
  SoundsManager::PlayButtonPress();
  const Prefs_Data* p = Record();
  // With the mega offer or every vehicle owned, the gameplay scene loads again. Otherwise, and
  // also without a save record, the player goes to the menu.
  if (p && (p->megaOfferPurchased || p->AreAllCarsUnlocked())) {
    LoadGameplay(5);
    Close();
    return;
  }
  SoundsManager::PlayButtonPress();
  ShowLoading();
  LoadMenu();
}

void LevelFailListner::OnPress_Garage() {
  SoundsManager::PlayButtonPress();
  ShowLoading();
  LoadMenu();
}

void LevelFailListner::OnPress_Shop() {
  SoundsManager::PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Shop();
}

void LevelFailListner::OnPress_2xVideoReward() {
  SoundsManager::PlayButtonPress();
  MediationHandler::ShowRewardedOffer(*this, &LevelFailListner::Reward_2XCoins);
}

// Pays coinsReward a second time, as Start has already paid it once, so the two payments together
// make the doubled amount.
void LevelFailListner::Reward_2XCoins() {
  engine::Log::Info("KV >> LEVEL_FAIL_2XCOINS has been rewarded");
  RewardPlayer();
  CoinRewarded_MessageBox();
}

void LevelFailListner::CoinRewarded_MessageBox() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Message2("You have received COINS.", "Congratulations");
  // With the button gone, the reward cannot be doubled from it again.
  if (doubleRewardBtn) doubleRewardBtn->SetActive(false);
}

void LevelFailListner::OnPress_SkipLevelRewardedVideo() {
  SoundsManager::PlayButtonPress();
  MediationHandler::ShowRewardedOffer(*this, &LevelFailListner::Reward_LevelSkipped);
}

void LevelFailListner::Reward_LevelSkipped() {
  engine::Log::Info("KV >> SKIP_LEVEL rewarded video, Nect level unlocked.");
  LevelSkiped_OnRewardedVideo();
}

// With 10 levels and level 3 both selected and last unlocked, 3 < 9 unlocks the next level, and
// the selection moves on before the load.
void LevelFailListner::LevelSkiped_OnRewardedVideo() {
  Prefs_Data* p = Record();
  if (!p) return;
  const int level = p->Get_LastSelectedLevelOfCurrentGameMode();
  if (level < p->Get_LastUnlockedLevelofCurrentGameMode()) return;  // already passed: nothing at all
  // On the last level there is no next one to unlock, so this step is left out.
  if (level < p->Get_LengthOfLevelsOfCurrentGameMode() - 1) p->Unlock_NextLevelOfCurrentGameMode();
  p->Change_LastSelectedLevelOfCurrentGameMode(1);
  ShowLoading();
  LoadGameplay(1);
  Close();
}

// The vehicle is drawn when the reward is earned, so it is still locked then.
void LevelFailListner::OnPress_TryCarReward() {
  SoundsManager::PlayButtonPress();
  // The draw must come first, because the second call lends whatever vehicle
  // TrialRecord::RandomLockedCar holds.
  MediationHandler::ShowRewardedOffer(*this, [](LevelFailListner& s) {
    s.SelectRandomLockedCar();
    s.Reward_TryCarRecieved();
  });
}

// Replaces the draw made in Start, which served only to decide whether the offer is shown. Without
// a record the earlier draw stays.
void LevelFailListner::SelectRandomLockedCar() {
  if (const Prefs_Data* p = Record()) TrialRecord::SelectRandomLockedCar(*p);
}

void LevelFailListner::Reward_TryCarRecieved() {
  engine::Log::Info("KV >> TRY CAR HAVE BEEN REWARDED. LEVEL FAIL");
  CarRecieved_OnRewardedVideo();
}

void LevelFailListner::CarRecieved_OnRewardedVideo() {
  Prefs_Data* p = Record();
  if (!p || TrialRecord::RandomLockedCar < 0) return;  // no vehicle was drawn: nothing to lend
  // Written to the record before the gameplay load, so the new run can start with the lent
  // vehicle.
  TrialRecord::Lend(*p, TrialRecord::RandomLockedCar);
  if (tryCarRewardBtn) tryCarRewardBtn->SetActive(false);
  LoadGameplay(5);
  Close();
}

void LevelFailListner::OnPress_Pack5() {
  PackOffer();
}

void LevelFailListner::OnPress_UnlockAllVehicle() {
  SoundsManager::PlayButtonPress();
  PackOffer();
}

void LevelFailListner::OnPress_CP1() {
  SoundsManager::PlayButtonPress();
  OpenStoreListing();
}

// Makes no check of its own, unlike OnShown, which hides the same button only after asking the
// record.
void LevelFailListner::unlockAllCar_status() {
  if (UnlockAllCarsBtn) UnlockAllCarsBtn->SetActive(false);
}

// Each call adds the full amount again, so callers decide how often it is paid. Without a record
// nothing happens.
void LevelFailListner::RewardPlayer() {
  if (Prefs_Data* p = Record()) p->SetGoldCoins(p->GoldCoins() + coinsReward);
}
