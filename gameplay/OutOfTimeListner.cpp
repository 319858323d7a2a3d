/*
 * Stops game time and hides the HUD while the screen shows, then offers two ways to play on, coins
 * or a rewarded video. Both end in SecondChance, which brings the HUD and timer back, clears the
 * failed state, revives the player and closes the screen. Home and Restart load a scene instead.
 */
#include "gameplay/OutOfTimeListner.h"

#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "gameplay/GameplayController.h"
#include "gameplay/HUDListner.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "save/DB.h"

namespace {
const ScreenOperations<OutOfTimeListner> kOperations = {
    SCREEN_OPERATION(OutOfTimeListner, OnPress_Home),
    SCREEN_OPERATION(OutOfTimeListner, OnPress_Restart),
    SCREEN_OPERATION(OutOfTimeListner, OnPress_WatchVideoReward),
    SCREEN_OPERATION(OutOfTimeListner, OnPress_CoinsReward),
    SCREEN_OPERATION(OutOfTimeListner, Reward_Time),
    SCREEN_OPERATION(OutOfTimeListner, UpdateTxts),
};
void HudShown(bool on) {
  if (GameplayController* game = Toolbox::GameplayController()) game->HUD_Status(on);
}
}  // namespace

OutOfTimeListner::OutOfTimeListner() {
  BindOperations(kOperations);
}

void OutOfTimeListner::OnShown() {
  engine::Time::SetTimeScale(0);
  HudShown(false);
  if (videoBtn) videoBtn->SetActive(true);
}

// Sets normal speed outright; the scale from before the screen opened is not remembered.
void OutOfTimeListner::OnHidden() {
  engine::Time::SetTimeScale(1);
}

void OutOfTimeListner::OnPress_Home() {
  SoundsManager::PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->Load_MenuScene(true);
}

void OutOfTimeListner::OnPress_Restart() {
  SoundsManager::PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) gm->Load_GameScene(true, 2, 1);
}

// The screen stays until the video has been watched to the end; closed early, the player chooses again.
void OutOfTimeListner::OnPress_WatchVideoReward() {
  SoundsManager::PlayButtonPress();
  MediationHandler::ShowRewardedOffer(*this, &OutOfTimeListner::Reward_Time);
}

void OutOfTimeListner::OnPress_CoinsReward() {
  DB* db = Toolbox::DB();
  // A missing save counts as too few coins. With exactly 100 the purchase goes through and leaves
  // 0; with 99 nothing is taken and the screen stays open for another choice.
  if (!db || db->prefs.GoldCoins() < kPrice) {
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Message("Insufficient coins.", "Message");
    return;
  }
  SoundsManager::PlayButtonPress();
  db->prefs.SetGoldCoins(db->prefs.GoldCoins() - kPrice);
  SecondChance(kBoughtSeconds);
}

void OutOfTimeListner::Reward_Time() {
  engine::Log::Info("KV >> TIME has been rewarded");
  SecondChance(kVideoSeconds);
}

void OutOfTimeListner::SecondChance(int seconds) {
  HudShown(true);
  // The HUD and the controller are looked up separately, so if one is missing the other still gets
  // its part.
  if (HUDListner* hud = Toolbox::HUDListner()) {
    hud->SetTime(seconds);
    hud->StartTimer_Status(true);
  }
  if (GameplayController* game = Toolbox::GameplayController()) {
    game->SetLevelFail(false);
    game->RevivePlayer();
  }
  // Game time is still at 0 up to here; it runs again through OnHidden.
  Close();
}
