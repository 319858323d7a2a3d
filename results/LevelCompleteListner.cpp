/*
 * Settles a won run in Start and then only plays it back. Grade stores the stars, draws the coins
 * and pays them, while star_delay and Update later reveal the same figures on their own timers.
 * Start checks the save record once for the private steps it calls, and takes back a lent vehicle
 * before drawing a new one to offer. Button handlers either load a scene or ask for a rewarded
 * offer whose callback pays coins or lends a vehicle.
 */
#include "results/LevelCompleteListner.h"

#include <string>

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/MenuChoices.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/ui/UI.h"
#include "results/ResultCommon.h"
#include "results/TrialRecord.h"
#include "save/DB.h"

namespace {

// Buttons name their handlers as strings, such as "OnPress_Next" in ResultScreens.cpp, and this
// table ties those names to methods. Renaming a method means changing the string there as well.
const ScreenOperations<LevelCompleteListner> kOperations = {
    SCREEN_OPERATION(LevelCompleteListner, OnPress_Next),
    SCREEN_OPERATION(LevelCompleteListner, Skip_tryCar),
    SCREEN_OPERATION(LevelCompleteListner, OnPress_Restart),
    SCREEN_OPERATION(LevelCompleteListner, OnPress_Home),
    SCREEN_OPERATION(LevelCompleteListner, OnPress_Garage),
    SCREEN_OPERATION(LevelCompleteListner, OnPress_Shop),
    SCREEN_OPERATION(LevelCompleteListner, OnPress_2xVideoReward),
    SCREEN_OPERATION(LevelCompleteListner, Reward_2XCoins),
    SCREEN_OPERATION(LevelCompleteListner, CoinRewarded_MessageBox),
    SCREEN_OPERATION(LevelCompleteListner, OnPress_TryCarReward),
    SCREEN_OPERATION(LevelCompleteListner, SelectRandomLockedCar),
    SCREEN_OPERATION(LevelCompleteListner, Reward_TryCarRecieved),
    SCREEN_OPERATION(LevelCompleteListner, CarRecieved_OnRewardedVideo),
    SCREEN_OPERATION(LevelCompleteListner, TryCarRewarded_MessageBox),
    SCREEN_OPERATION(LevelCompleteListner, OnPress_Pack5),
    SCREEN_OPERATION(LevelCompleteListner, OnPress_UnlockAllVehicle),
    SCREEN_OPERATION(LevelCompleteListner, OnPress_CP1),
    SCREEN_OPERATION(LevelCompleteListner, unlockAllCar_status),
    SCREEN_OPERATION(LevelCompleteListner, RewardPlayer),
    SCREEN_OPERATION(LevelCompleteListner, CameraOn),
    SCREEN_OPERATION(LevelCompleteListner, UpdateTxts),
};

using namespace ResultCommon;

}  // namespace

// Two lives left, for example, give 5 stars, a time bonus of 1600 to 1999 and a stunts bonus of
// 180 to 299, so 1780 to 2298 coins in total. The -1 that RunLives returns without a gameplay
// controller matches no row.
std::optional<LevelReward> RewardFor(int lives, int mode) {
  if (mode != 0 && mode != 1) return std::nullopt;
  switch (lives) {
    case 2:
      return LevelReward{5, 1600, 2000, 180, 300};
    case 1:
      return LevelReward{3, 1300, 1500, 110, 170};
    case 0:
      // The only row that depends on the mode: the time bonus ends at 1199 in mode 0 and at 1599
      // in mode 1.
      return LevelReward{1, 800, mode == 0 ? 1200 : 1600, 50, 100};
    default:
      return std::nullopt;
  }
}

LevelCompleteListner::LevelCompleteListner() {
  BindOperations(kOperations);
}

// Only hides the button; without a save record it is left as it was.
void LevelCompleteListner::OnShown() {
  const Prefs_Data* p = Record();
  if (p && p->AreAllCarsUnlocked() && UnlockAllCarsBtn) UnlockAllCarsBtn->SetActive(false);
}

void LevelCompleteListner::Start() {
  Prefs_Data* p = Record();
  if (!p) return;
  engine::Log::Info("LevelNumber= " + std::to_string(p->Get_LastSelectedLevelOfCurrentGameMode()));
  if (doubleRewardBtn) doubleRewardBtn->SetActive(true);
  UnlockNextLevel();
  TrialRecord::TakeBack(*p);
  Grade();
  OfferTrialIfAny(*p, tryCarRewardBtn);
  StartCoroutine(star_delay());
}

// Call this and Grade only once a save record is known to exist, as Start does; neither checks for
// it.
void LevelCompleteListner::UnlockNextLevel() {
  Prefs_Data* p = Record();
  const int level = p->Get_LastSelectedLevelOfCurrentGameMode();
  if (level < p->Get_LastUnlockedLevelofCurrentGameMode()) return;  // a replay of an earlier level
  // Levels count from 0, so with 10 levels the last is 9 and 9 >= 10 - 1 holds. Nothing is left to
  // unlock then, and the panel without a NEXT button takes over.
  if (level >= p->Get_LengthOfLevelsOfCurrentGameMode() - 1) {
    if (panel_2Buttons) panel_2Buttons->SetActive(true);
    if (panel_3Buttons) panel_3Buttons->SetActive(false);
    return;
  }
  p->Unlock_NextLevelOfCurrentGameMode();
}

void LevelCompleteListner::Grade() {
  Prefs_Data* p = Record();
  const int mode = p->lastSelectedGameMode;
  const std::optional<LevelReward> reward = RewardFor(RunLives(), mode);
  // Without a row the run earns no stars or coins, and the counters never start.
  if (!reward) return;
  star_count = reward->stars;
  std::vector<int32_t>& stars = mode == 0 ? p->levelsStars_Mode1 : p->levelsStars_Mode2;
  const int level = p->Get_LastSelectedLevelOfCurrentGameMode();
  // A level outside the stars list is not recorded, but its coins are still paid below.
  if (level >= 0 && static_cast<std::size_t>(level) < stars.size()) stars[static_cast<std::size_t>(level)] = star_count;
  timeBonus = engine::Random::Range(reward->timeMin, reward->timeMax);
  stuntsBonus = engine::Random::Range(reward->stuntsMin, reward->stuntsMax);
  totalCoins = timeBonus + stuntsBonus;
  if (doubleRewardCoinsTxt) doubleRewardCoinsTxt->text = std::to_string(2 * totalCoins);
  // Must be set before RewardPlayer, which pays this amount. It stays for Reward_2XCoins to pay
  // again: 1780 now and 1780 after the video make the 3560 shown on the button.
  coinsReward = totalCoins;
  // Only the display waits; the coins reach the record in this same call.
  StartCoroutine(CR_CoinsAnimation());
  RewardPlayer();
}

engine::Coroutine LevelCompleteListner::CR_CoinsAnimation() {
  co_await engine::Wait(1.5);
  showCoinsAnim = true;
}

void LevelCompleteListner::Update() {
  if (!showCoinsAnim) return;
  coinIncremented = false;
  // Points at the member holding the number on screen, so one loop can advance all three counters
  // in place.
  struct Counter {
    int* shown;
    int target;
    engine::Text* text;
  };
  for (const Counter& c :
       {Counter{&curtimeBonus, timeBonus, timeBonusTxt}, Counter{&curstuntsBonus, stuntsBonus, stuntsBonusTxt},
        Counter{&curtotalCoins, totalCoins, totalCoinsTxt}}) {
    if (*c.shown >= c.target) continue;
    *c.shown += coinIncVal;
    if (c.text) c.text->text = std::to_string(*c.shown);
    // One flag for the three counters, so a frame plays the coin sound once however many of them
    // moved.
    coinIncremented = true;
  }
  if (!coinIncremented) return;
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(sm->singleCoinsSound);
  // The step grows once per frame, not once per counter: from 8, a counter shows 8, then 17, then
  // 27, so large totals do not take long.
  ++coinIncVal;
}

engine::Coroutine LevelCompleteListner::star_delay() {
  if (BGImage) BGImage->SetActive(true);
  co_await engine::Wait(1);
  // Three stars light up about 1.0, 1.2 and 1.4 seconds after the start. A missing star object is
  // skipped but still takes its 0.2 seconds.
  for (int i = 0; i < star_count; ++i) {
    if (static_cast<std::size_t>(i) < Stars.size() && Stars[static_cast<std::size_t>(i)])
      Stars[static_cast<std::size_t>(i)]->SetActive(true);
    co_await engine::Wait(0.2);
  }
}

void LevelCompleteListner::LoadGameScene(float delay) {
  LoadGameplay(delay);
  Close();
}

void LevelCompleteListner::OnPress_Next() {
  SoundsManager::PlayButtonPress();
  Prefs_Data* p = Record();
  // The selection moves on before either branch below loads the gameplay scene.
  if (p) p->Change_LastSelectedLevelOfCurrentGameMode(1);
  if (p && !p->megaOfferPurchased && !p->AreAllCarsUnlocked()) {
    Skip_tryCar();
    return;
  }
  LoadGameScene(5);
}

void LevelCompleteListner::Skip_tryCar() {
  SoundsManager::PlayButtonPress();
  LoadGameScene(5);
}

void LevelCompleteListner::OnPress_Restart() {
  SoundsManager::PlayButtonPress();
  LoadGameScene(3);
}

void LevelCompleteListner::OnPress_Home() {
  SoundsManager::PlayButtonPress();
  // Set before the menu scene is loaded. OnPress_Garage loads the same scene without setting it.
  MenuChoices::backtoMenu = true;
  if (GameManager* gm = Toolbox::GameManager()) gm->Load_MenuScene(true);
  Close();
}

void LevelCompleteListner::OnPress_Garage() {
  SoundsManager::PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->Load_MenuScene(true);
}

void LevelCompleteListner::OnPress_Shop() {
  SoundsManager::PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Shop();
}

void LevelCompleteListner::OnPress_2xVideoReward() {
  SoundsManager::PlayButtonPress();
  MediationHandler::ShowRewardedOffer(*this, &LevelCompleteListner::Reward_2XCoins);
}

void LevelCompleteListner::Reward_2XCoins() {
  engine::Log::Info("KV >> LEVEL_COMPLETE_2XCOINS has been rewarded");
  RewardPlayer();
  CoinRewarded_MessageBox();
}

void LevelCompleteListner::CoinRewarded_MessageBox() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Message2("You have received COINS.", "Congratulations");
  // Hiding the button keeps the doubling from being started from it a second time.
  if (doubleRewardBtn) doubleRewardBtn->SetActive(false);
}

// The vehicle is drawn when the reward is earned, so it is still locked then.
void LevelCompleteListner::OnPress_TryCarReward() {
  SoundsManager::PlayButtonPress();
  MediationHandler::ShowRewardedOffer(*this, [](LevelCompleteListner& s) {
    s.SelectRandomLockedCar();
    s.Reward_TryCarRecieved();
  });
}

// Start's draw decides whether the offer is shown; this later one replaces it and picks the
// vehicle that is lent. The result is held in TrialRecord::RandomLockedCar.
void LevelCompleteListner::SelectRandomLockedCar() {
  if (const Prefs_Data* p = Record()) TrialRecord::SelectRandomLockedCar(*p);
}

void LevelCompleteListner::Reward_TryCarRecieved() {
  engine::Log::Info("KV >> TRY CAR HAVE BEEN REWARDED.");
  CarRecieved_OnRewardedVideo();
}

void LevelCompleteListner::CarRecieved_OnRewardedVideo() {
  Prefs_Data* p = Record();
  if (!p || TrialRecord::RandomLockedCar < 0) return;  // no vehicle was drawn: nothing to lend
  // The vehicle is lent before the load, so the record already holds it when the next run begins.
  // Unlike OnPress_Next, this path does not move the selected level.
  TrialRecord::Lend(*p, TrialRecord::RandomLockedCar);
  LoadGameplay(3);
  if (tryCarRewardBtn) tryCarRewardBtn->SetActive(false);
  Close();
}

void LevelCompleteListner::TryCarRewarded_MessageBox() {
  if (GameManager* gm = Toolbox::GameManager())
    gm->Instantiate_Message2("You have received this car.", "Congratulations");
}

void LevelCompleteListner::OnPress_Pack5() {
  PackOffer();
}

void LevelCompleteListner::OnPress_UnlockAllVehicle() {
  SoundsManager::PlayButtonPress();
  PackOffer();
}

void LevelCompleteListner::OnPress_CP1() {
  SoundsManager::PlayButtonPress();
  OpenStoreListing();
}

// Hides the button without looking at the record, so it is for callers that already know the
// vehicles are unlocked.
void LevelCompleteListner::unlockAllCar_status() {
  if (UnlockAllCarsBtn) UnlockAllCarsBtn->SetActive(false);
}

// Adds coinsReward on every call, with no memory of earlier ones: Grade calls it once, and a
// doubled reward once more.
void LevelCompleteListner::RewardPlayer() {
  if (Prefs_Data* p = Record()) p->SetGoldCoins(p->GoldCoins() + coinsReward);
}

void LevelCompleteListner::CameraOn() {
  if (BG1) BG1->SetActive(true);
}
