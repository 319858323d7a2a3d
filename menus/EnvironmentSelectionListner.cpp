/*
 * Lets the player pick one of five environments and move on through the menu. A press stores the
 * index in the shared choice envir_no and redraws the outlines from it. Next puts up a fake
 * loading view, waits in a coroutine, then removes the view and asks the menu sequencer for the
 * following panel. The other buttons hand their work to shared menu helpers.
 */
#include "menus/EnvironmentSelectionListner.h"

#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "core/UIManager.h"
#include "menus/MenuActions.h"
#include "platform/Log.h"
#include "platform/ui/UI.h"

namespace {
const ScreenOperations<EnvironmentSelectionListner> kOperations = {
    SCREEN_OPERATION(EnvironmentSelectionListner, OnPress_Select),
    SCREEN_OPERATION(EnvironmentSelectionListner, ButtonOutline),
    SCREEN_OPERATION(EnvironmentSelectionListner, OnPress_Next),
    SCREEN_OPERATION(EnvironmentSelectionListner, NextUI),
    SCREEN_OPERATION(EnvironmentSelectionListner, OnPress_Back),
    SCREEN_OPERATION(EnvironmentSelectionListner, UpdateTxts),
    SCREEN_OPERATION(EnvironmentSelectionListner, OnPress_DailyReward),
    SCREEN_OPERATION(EnvironmentSelectionListner, OnPress_Store),
    SCREEN_OPERATION(EnvironmentSelectionListner, OnPress_Settings),
    SCREEN_OPERATION(EnvironmentSelectionListner, OnPress_RateUs),
    SCREEN_OPERATION(EnvironmentSelectionListner, OnPress_MoreGames),
    SCREEN_OPERATION(EnvironmentSelectionListner, OnPress_GetCoins),
    SCREEN_OPERATION(EnvironmentSelectionListner, Reward_Coins),
};
}  // namespace

using namespace MenuActions;

// Unlisted: the coins label shows the balance of the moment the panel started.
EnvironmentSelectionListner::EnvironmentSelectionListner() : Screen(Listing::Unlisted) {
  BindOperations(kOperations);
}

void EnvironmentSelectionListner::Awake() {
  engine::Log::Info("KV >> Player_In_EnvSelectionListener.");
}

void EnvironmentSelectionListner::Start() {
  UpdateTxts();
}

void EnvironmentSelectionListner::OnPress_Select(int index) {
  PlayButtonPress();
  // An index outside 0 to 4 keeps the earlier choice: 4 is stored, 5 is not. The outlines are
  // redrawn in both cases.
  if (index >= 0 && index < kEnvironments) envir_no = index;
  ButtonOutline();
}

void EnvironmentSelectionListner::ButtonOutline() {
  // Every slot is written on each call, so the old outline goes off without anyone remembering
  // which it was. Null slots are skipped.
  for (std::size_t i = 0; i < Btns_Outline.size(); ++i)
    if (Btns_Outline[i]) Btns_Outline[i]->SetActive(static_cast<int>(i) == envir_no);
}

void EnvironmentSelectionListner::OnPress_Next() {
  PlayButtonPress();
  // The view is kept in fakeLoading_ so that NextUI can remove it. Without a GameManager no view
  // appears, but the wait and the panel change still follow.
  if (GameManager* gm = Toolbox::GameManager()) fakeLoading_ = gm->InstantiateUI_FakeLoading();
  StartCoroutine(NextAfterLoading());
}

engine::Coroutine EnvironmentSelectionListner::NextAfterLoading() {
  // The wait suspends this coroutine only; OnPress_Next has already returned to its caller.
  co_await engine::Wait(kLoadingSeconds);
  NextUI();
}

void EnvironmentSelectionListner::NextUI() {
  // NextUI is also a bound operation and can run without OnPress_Next before it, so there may be
  // no view to destroy.
  if (fakeLoading_) engine::Destroy(fakeLoading_.get());
  if (UIManager* ui = Sequencer(*this)) ui->ShowNextUI();
}

void EnvironmentSelectionListner::UpdateTxts() {
  if (coinsTxt) coinsTxt->text = CoinsText();
}

void EnvironmentSelectionListner::OnPress_Back() {
  PlayButtonPress();
  if (UIManager* ui = Sequencer(*this)) ui->ShowPrevUI();
}

void EnvironmentSelectionListner::OnPress_DailyReward() {
  OpenDailyReward();
}

void EnvironmentSelectionListner::OnPress_Store() {
  OpenStore();
}

void EnvironmentSelectionListner::OnPress_Settings() {
  OpenSettings();
}

void EnvironmentSelectionListner::OnPress_RateUs() {
  PlayButtonPress();
  OpenRateUs();
}

void EnvironmentSelectionListner::OnPress_MoreGames() {
  PlayButtonPress();
  OpenDeveloperPage();
}

void EnvironmentSelectionListner::OnPress_GetCoins() {
  Play(&SoundsManager::Menu_Option);
  // No coins are added here; Reward_Coins is handed over as the callback that does it.
  MediationHandler::ShowRewardedOffer(*this, &EnvironmentSelectionListner::Reward_Coins);
}

void EnvironmentSelectionListner::Reward_Coins() {
  RewardCoins("KV >> ES_COINS has been rewarded");
}
