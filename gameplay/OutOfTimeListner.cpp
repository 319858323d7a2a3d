#include "gameplay/OutOfTimeListner.h"

#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "gameplay/GameplayController.h"
#include "gameplay/HUDListner.h"
#include "platform/Engine.h"
#include "save/DB.h"

namespace {
const ScreenOperations<OutOfTimeListner> kOperations = {
    SCREEN_OPERATION(OutOfTimeListner, OnPress_Home),
    SCREEN_OPERATION(OutOfTimeListner, OnPress_Restart),
    SCREEN_OPERATION(OutOfTimeListner, OnPress_WatchVideoReward),
    SCREEN_OPERATION(OutOfTimeListner, OnPress_CoinsReward),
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

void OutOfTimeListner::OnPress_WatchVideoReward() {
  SoundsManager::PlayButtonPress();
  HudShown(true);
  Close();
}

void OutOfTimeListner::OnPress_CoinsReward() {
  DB* db = Toolbox::DB();
  if (!db || db->prefs.GoldCoins() < kPrice) {
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Message("Insufficient coins.", "Message");
    return;
  }
  SoundsManager::PlayButtonPress();
  HudShown(true);
  db->prefs.SetGoldCoins(db->prefs.GoldCoins() - kPrice);
  HUDListner* hud = Toolbox::HUDListner();
  if (hud) {
    hud->SetTime(kBoughtSeconds);
    hud->StartTimer_Status(true);
  }
  if (GameplayController* game = Toolbox::GameplayController()) {
    game->SetLevelFail(false);
    game->RevivePlayer();
  }
  Close();
}
