/*
 * Slows time to a crawl and mutes the listener while the pause screen shows. The two are undone in
 * different places: Resume, Home and Restart each set the time scale back to 1 before closing,
 * while OnHidden restores the volume. The remove-ads and store buttons do neither and do not close
 * the screen.
 */
#include "gameplay/PauseListner.h"

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/PurchaseController.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "save/DB.h"

namespace {
const ScreenOperations<PauseListner> kOperations = {
    SCREEN_OPERATION(PauseListner, OnPress_Resume),  SCREEN_OPERATION(PauseListner, OnPress_Home),
    SCREEN_OPERATION(PauseListner, OnPress_Restart), SCREEN_OPERATION(PauseListner, OnPress_RemoveAds),
    SCREEN_OPERATION(PauseListner, OnPress_CP1),
};
}  // namespace

PauseListner::PauseListner() {
  BindOperations(kOperations);
}

void PauseListner::OnShown() {
  // Emptied first, so that pointers gathered in an earlier pause do not stay in the list.
  soundsSources.clear();
  for (engine::AudioSource* s : engine::FindObjectsOfType<engine::AudioSource>())
    if (s->isActiveAndEnabled()) soundsSources.push_back(s);
  engine::AudioListener::SetVolume(0);
  // A ten-thousandth of normal speed: one second of game time would take 10,000 real seconds.
  engine::Time::SetTimeScale(0.0001f);
}

void PauseListner::OnHidden() {
  // After a restart the loading screen brings the sound back.
  if (!restartPressed) engine::AudioListener::SetVolume(1);
}

void PauseListner::OnPress_Resume() {
  // Needed here because OnHidden leaves the time scale alone.
  engine::Time::SetTimeScale(1);
  ClickAndClose();
}

void PauseListner::OnPress_Home() {
  engine::Time::SetTimeScale(1);
  SoundsManager::PlayButtonPress();
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->Stop_PlayingSound();
  if (GameManager* gm = Toolbox::GameManager()) gm->Load_MenuScene(true);
  Close();
}

void PauseListner::OnPress_Restart() {
  engine::Time::SetTimeScale(1);
  // Must be set before Close, since OnHidden reads it to decide whether to unmute.
  restartPressed = true;
  SoundsManager::PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager()) {
    const DB* db = Toolbox::DB();
    // Without a save, scene index 2 is loaded.
    gm->Load_GameScene(true, db ? db->prefs.Get_LastSelectedGameModeSceneIndex() : 2, 3);
  }
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->Stop_PlayingSound();
  Close();
}

void PauseListner::OnPress_RemoveAds() {
  GameManager* gm = Toolbox::GameManager();
  if (!gm) return;
  // Offline, the player gets only the message: no purchase is started and no waiting box appears.
  if (!gm->IsNetworkAvailable()) {
    gm->Instantiate_Message("Internet Connection Error! Try to reconnect.", "Message");
    return;
  }
  if (PurchaseController* store = PurchaseController::Instance())
    store->Buy_RemoveAds();
  else
    engine::Log::Info("KV >> no purchase controller running; Buy_RemoveAds not started");
  gm->Instantiate_Waiting("PLEASE WAIT!", "LOADING...");
}

void PauseListner::OnPress_CP1() {
  SoundsManager::PlayButtonPress();
  GameLinks::Open(GameLinks::Get().RateUsAddress(engine::Application::identifier()), "the game's store page");
}
