/*
 * Gives both result screens one way to the save record, the gameplay controller and the game
 * manager, each of which may be absent. A missing manager turns the loads and message boxes into
 * no-ops.
 */
#include "results/ResultCommon.h"

#include "core/GameLinks.h"
#include "core/GameManager.h"
#include "core/GameplayHooks.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/Application.h"
#include "results/TrialRecord.h"
#include "save/DB.h"

namespace ResultCommon {

// Points into the DB object, which keeps ownership; callers must handle nullptr.
Prefs_Data* Record() {
  DB* db = Toolbox::DB();
  return db ? &db->prefs : nullptr;
}

int RunLives() {
  // RewardFor has no row for -1, so a run without a controller earns nothing.
  return Toolbox::HasGameplayHooks() ? Toolbox::GameplayHooks()->RunLives() : -1;
}

void LoadGameplay(float delay) {
  const Prefs_Data* p = Record();
  if (GameManager* gm = Toolbox::GameManager())
    gm->Load_GameScene(true, p ? p->Get_LastSelectedGameModeSceneIndex() : 2, delay);
}

void ShowWaiting() {
  if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_Waiting("PLEASE WAIT!", "LOADING...");
}

void PackOffer() {
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(sm->Menu_Option);
  GameManager* gm = Toolbox::GameManager();
  if (!gm) return;
  if (gm->IsNetworkAvailable())
    ShowWaiting();
  else
    gm->Instantiate_Message("Internet Connection Error! Try to reconnect.", "Message");
}

void OpenStoreListing() {
  GameLinks::Open(GameLinks::Get().RateUsAddress(engine::Application::identifier()), "the game's store listing");
}

void OfferTrialIfAny(const Prefs_Data& prefs, engine::GameObject* offerButton) {
  // A successful draw leaves the button as it is.
  if (!TrialRecord::SelectRandomLockedCar(prefs) && offerButton) offerButton->SetActive(false);
}

}  // namespace ResultCommon
