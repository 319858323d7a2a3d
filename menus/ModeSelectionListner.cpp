/*
 * Runs the mode screen: it shows two live countdowns, records the chosen mode and moves the panel
 * sequencer on, or starts free drive after a pretend loading. Showing the screen sets both
 * countdown labels, and hiding it stops their coroutines, whose ids are kept for that purpose.
 * Locks are judged by comparing engine::Clock with the times in the save record. The static
 * freeMode flag carries the choice of free drive on to the gameplay scene.
 */
#include "menus/ModeSelectionListner.h"

#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "core/UIManager.h"
#include "menus/MenuActions.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/UI.h"
#include "save/Prefs_Data.h"

namespace {
// Buttons name their operation as a string, so a method that a button calls needs its entry here.
const ScreenOperations<ModeSelectionListner> kOperations = {
    SCREEN_OPERATION(ModeSelectionListner, UpdateTxts),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_Mode1),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_Mode2),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_Mode3),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_NewMode),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_Back),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_DailyReward),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_Store),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_Settings),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_RateUs),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_MoreGames),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_CP1),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_UnlockAllLevels),
    SCREEN_OPERATION(ModeSelectionListner, UnlockAllLevelsHandling),
    SCREEN_OPERATION(ModeSelectionListner, OnPress_GetCoins),
    SCREEN_OPERATION(ModeSelectionListner, Reward_Coins),
    SCREEN_OPERATION(ModeSelectionListner, DailyRewardTxtHandling),
    SCREEN_OPERATION(ModeSelectionListner, CallFreeMode),
};
constexpr const char* kLockedHeading = "LOCKED";
}  // namespace

using namespace MenuActions;

ModeSelectionListner::ModeSelectionListner() {
  BindOperations(kOperations);
}

void ModeSelectionListner::OnShown() {
  engine::Log::Info("KV >> Player_In_ModeSelectionListener.");
  DailyRewardTxtHandling();
  FreeModeTxtHandling();
}

void ModeSelectionListner::OnHidden() {
  StopCountdown(dailyCountdown_);
  StopCountdown(freeModeCountdown_);
}

void ModeSelectionListner::Start() {
  // The flag stays 0 until HintThenRemember has finished. Without an imageBox the coroutine is not
  // started, so the hint is not marked as seen either.
  if (engine::PlayerPrefs::GetInt("ModeFirstTime") == 0 && imageBox) {
    imageBox->SetActive(true);
    StartCoroutine(HintThenRemember());
  }
  const Prefs_Data* p = Prefs();
  // Either state already covers all levels, so the button that sells them is hidden.
  if (p && (p->MegaOfferPurchased() || p->AllLevelsUnlocked()) && unlockAllLevelsBtn)
    unlockAllLevelsBtn->SetActive(false);
  UpdateTxts();
}

// Written only when the hint has run its course: leaving earlier shows it again next time.
engine::Coroutine ModeSelectionListner::HintThenRemember() {
  co_await engine::Wait(kHintSeconds);
  if (imageBox) imageBox->SetActive(false);
  engine::PlayerPrefs::SetInt("ModeFirstTime", 1);
}

// Takes the id by reference and resets it to 0, which stands for "none running", so calling it
// twice does no harm.
void ModeSelectionListner::StopCountdown(int& id) {
  if (id) StopCoroutine(id);
  id = 0;
}

// "Ready" is decided here only; a countdown that passes its moment goes on into negative values.
void ModeSelectionListner::DailyRewardTxtHandling() {
  // Stops the old countdown first; otherwise a repeated call would leave two coroutines writing to
  // the same label.
  StopCountdown(dailyCountdown_);
  const Prefs_Data* p = Prefs();
  if (!p || !dailyRewardTimeTxt) return;
  // The exact moment already counts as ready. This method can be called from outside while the
  // screen is inactive; then no coroutine is started, and OnShown sets the label when the screen
  // returns.
  if (engine::Clock::Now() >= p->NextDailyRewardTime())
    dailyRewardTimeTxt->text = "Ready";
  else if (isActiveAndEnabled())
    dailyCountdown_ = StartCoroutine(Countdown(dailyRewardTimeTxt, true));
}

// Called from OnShown alone, so it needs no check that the screen is active.
void ModeSelectionListner::FreeModeTxtHandling() {
  StopCountdown(freeModeCountdown_);
  const Prefs_Data* p = Prefs();
  if (!p || !FreeModeOpenTimeTxt) return;
  // The lock and the label both follow this one answer, so they cannot disagree when the screen
  // appears.
  const bool open = engine::Clock::Now() >= p->FreeMode_UnlockDateTime();
  if (freeModeLock) freeModeLock->SetActive(!open);
  if (open)
    FreeModeOpenTimeTxt->text = "Ready";
  else
    freeModeCountdown_ = StartCoroutine(Countdown(FreeModeOpenTimeTxt, false));
}

// Immediately, then every second while the panel stays enabled.
engine::Coroutine ModeSelectionListner::Countdown(engine::Text* label, bool dailyReward) {
  // Held as a Ref and tested on each round, because the label may be destroyed during the
  // one-second wait and a raw pointer would not show it.
  engine::Ref<engine::Text> text = label;
  for (;;) {
    if (!text) co_return;
    text->text = dailyReward ? Get_DailyRewardTimeString() : Get_FreeModeTimeString();
    co_await engine::Wait(1);
  }
}

std::string ModeSelectionListner::Get_DailyRewardTimeString() const {
  const Prefs_Data* p = Prefs();
  return p ? CountdownString(p->NextDailyRewardTime(), engine::Clock::Now()) : std::string();
}

std::string ModeSelectionListner::Get_FreeModeTimeString() const {
  const Prefs_Data* p = Prefs();
  return p ? CountdownString(p->FreeMode_UnlockDateTime(), engine::Clock::Now()) : std::string();
}

void ModeSelectionListner::UpdateTxts() {
  if (coinsTxt) coinsTxt->text = CoinsText();
}

void ModeSelectionListner::OnPress_Mode1() {
  PlayButtonPress();
  // The stored numbers do not follow the button names: this button stores 1 and OnPress_Mode2
  // stores 0.
  if (Prefs_Data* p = Prefs()) p->SetLastSelectedGameMode(1);
  if (UIManager* ui = Sequencer(*this)) {
    // OnPress_Back reads this flag. Clearing it makes a later Back go to the previous panel
    // instead of straight to the main one.
    ui->SetDirectShowingShop(false);
    ui->ShowNextUI();
  }
  freeMode = false;
}

void ModeSelectionListner::OnPress_Mode2() {
  PlayButtonPress();
  Prefs_Data* p = Prefs();
  if (!p) return;
  // There are three outcomes. An unlocked mode plays the enter sound and goes on. A locked one
  // with a reward day below 3 shows the message and stops, so day 2 is turned away. From day 3 on
  // the mode opens even though it is not marked as unlocked.
  if (p->Mode2Unlocked()) {
    Play(&SoundsManager::Menu_Enter);
  } else if (p->DailyRewardDay() < 3) {
    if (GameManager* gm = Toolbox::GameManager())
      gm->Instantiate_ModeLockedMessage("Mode 2 is locked. Complete " + std::to_string(4) +
                                            " levels of Talsorn to unlock this mode or After 48 hours.",
                                        kLockedHeading);
    freeMode = false;
    return;
  }
  p->SetLastSelectedGameMode(0);
  if (UIManager* ui = Sequencer(*this)) {
    ui->SetDirectShowingShop(false);
    ui->ShowNextUI();
  }
  freeMode = false;
}

void ModeSelectionListner::OnPress_Mode3() {
  PlayButtonPress();
  Prefs_Data* p = Prefs();
  GameManager* gm = Toolbox::GameManager();
  if (!p || !gm) return;
  if (engine::Clock::Now() < p->FreeMode_UnlockDateTime()) {
    gm->Instantiate_Message("FREE MODE WILL BE ULOCKED AFTER 10 MINUTES OF GAME PLAY ", kLockedHeading);
    return;
  }
  // Set only after the lock check, so a refused press leaves the flag as it was.
  freeMode = true;
  p->SetLastSelectedVehicle(0);  // free drive always uses vehicle 0
  // Kept so that CallFreeMode can remove the box when the wait of kFreeModeLoadingSeconds is over.
  fakeLoading_ = gm->InstantiateUI_FakeLoading();
  StartCoroutine(FreeModeAfterLoading());
}

engine::Coroutine ModeSelectionListner::FreeModeAfterLoading() {
  co_await engine::Wait(kFreeModeLoadingSeconds);
  CallFreeMode();
}

void ModeSelectionListner::CallFreeMode() {
  // The test matters because CallFreeMode is also a named operation and can run with no loading
  // box present.
  if (fakeLoading_) engine::Destroy(fakeLoading_.get());
  GameManager* gm = Toolbox::GameManager();
  const Prefs_Data* p = Prefs();
  // The scene comes from the last selected level mode, which OnPress_Mode3 leaves unchanged.
  if (gm && p) gm->Load_GameScene(true, p->Get_LastSelectedGameModeSceneIndex(), 3);
}

void ModeSelectionListner::OnPress_NewMode(const std::string&) {
  PlayButtonPress();
  if (GameManager* gm = Toolbox::GameManager())
    gm->Instantiate_ModeLockedMessage("PLAY 8 LEVELS OF LAST MODE TO UNLOCK THIS MODE,", kLockedHeading);
}

void ModeSelectionListner::OnPress_Back() {
  if (UIManager* ui = Sequencer(*this)) {
    if (ui->DirectShowingShop())
      ui->DirectShowMain();
    else
      ui->ShowPrevUI();
  }
  PlayButtonPress();
  if (CarGarage) CarGarage->SetActive(true);
}

void ModeSelectionListner::OnPress_DailyReward() {
  OpenDailyReward();
}

void ModeSelectionListner::OnPress_Store() {
  OpenStore();
}

void ModeSelectionListner::OnPress_Settings() {
  OpenSettings();
}

void ModeSelectionListner::OnPress_RateUs() {
  PlayButtonPress();
  OpenRateUs();
}

void ModeSelectionListner::OnPress_MoreGames() {
  PlayButtonPress();
  OpenDeveloperPage();
}

void ModeSelectionListner::OnPress_CP1() {
  PlayButtonPress();
  OpenDeveloperPageCP1();
}

// The same purchase as the level screen's unlock-all-levels button.
void ModeSelectionListner::OnPress_UnlockAllLevels() {
  BuyWithNetworkCheck(Purchase::UnlockAllLevels);
}

// Only hides the button; it neither buys nor checks anything.
void ModeSelectionListner::UnlockAllLevelsHandling() {
  if (unlockAllLevelsBtn) unlockAllLevelsBtn->SetActive(false);
}

void ModeSelectionListner::OnPress_GetCoins() {
  Play(&SoundsManager::Menu_Option);
  // Nothing is paid here: Reward_Coins is handed over as the callback that pays.
  MediationHandler::ShowRewardedOffer(*this, &ModeSelectionListner::Reward_Coins);
}

void ModeSelectionListner::Reward_Coins() {
  RewardCoins("KV >> MS_COINS has been rewarded");
}
