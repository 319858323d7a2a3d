/*
 * Runs a countdown that ends in one of three ways: coins are spent, a rewarded offer completes, or
 * the screen is closed or times out. The first two call a revive method on the GameplayController,
 * the third asks the GameManager for the level-fail screen. Each of them sets closed_, which stops
 * Update.
 */
#include "gameplay/ReviveListner.h"

#include <string>

#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "gameplay/GameplayController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/UI.h"
#include "save/DB.h"

namespace {
const ScreenOperations<ReviveListner> kOperations = {
    SCREEN_OPERATION(ReviveListner, OnPress_Revive),   SCREEN_OPERATION(ReviveListner, OnPress_UseCoins),
    SCREEN_OPERATION(ReviveListner, OnReviveComplete), SCREEN_OPERATION(ReviveListner, OnPress_Close),
    SCREEN_OPERATION(ReviveListner, UpdateTxts),
};
}  // namespace

ReviveListner::ReviveListner() {
  BindOperations(kOperations);
}

void ReviveListner::OnShown() {
  if (coinsTxt) coinsTxt->text = std::to_string(kPrice);
}

void ReviveListner::Update() {
  if (closed_) return;
  // At the default 0.1 per second a full ring empties in 10 seconds, the time secondsCount starts
  // with, so change the two together.
  if (timeRing) timeRing->fillAmount = timeRing->fillAmount - ringEndSpeed * engine::Time::deltaTime();
  secondsCount -= engine::Time::deltaTime();
  if (secondsCount <= 0) {
    secondsCount = -1;
    if (videoBtn) videoBtn->gameObject().SetActive(false);
    // closed_ is still false here, so this call opens the fail screen and sets the flag.
    OnPress_Close();
  }
  UpdateTimerUI();
}

void ReviveListner::UpdateTimerUI() {
  // The cast drops the fraction: 9.9 seconds shows as 9.
  if (timeTxt) timeTxt->text = std::to_string(static_cast<int>(secondsCount));
}

void ReviveListner::OnPress_Revive() {
  SoundsManager* sm = Toolbox::Soundmanager();
  if (sm && sm->soundSource) sm->soundSource->PlayOneShot(sm->buttonPress);
  MediationHandler::ShowRewardedOffer(*this, &ReviveListner::OnReviveComplete);
}

void ReviveListner::OnPress_UseCoins() {
  DB* db = Toolbox::DB();
  // Checked before the deduction, so a purchase can't take the balance below zero: 100 coins pass
  // and leave 0, 99 are refused.
  if (!db || db->prefs.GoldCoins() < kPrice) {
    if (GameManager* gm = Toolbox::GameManager()) gm->Log("NoEnoughCoins");
    return;
  }
  db->prefs.SetGoldCoins(db->prefs.GoldCoins() - kPrice);
  if (GameplayController* game = Toolbox::GameplayController()) {
    game->SetLevelFail(false);
    game->RevivePlayer();
  }
  closed_ = true;
  Close();
}

void ReviveListner::OnReviveComplete() {
  if (GameplayController* game = Toolbox::GameplayController()) game->RevivePlayerLevelLose();
  engine::Log::Info("KV >> REVIVE has been rewarded");
  closed_ = true;
  Close();
}

void ReviveListner::OnPress_Close() {
  if (closed_) return;  // the timeout and the button never both open the fail screen
  closed_ = true;
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_LevelFail();
  Close();
}
