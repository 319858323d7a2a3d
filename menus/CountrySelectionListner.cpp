/*
 * Runs the country panel: a flag press stores the choice and moves the highlight, and Next and
 * Back hand over to the panel sequencer. The choice lives in MenuChoices rather than in the panel,
 * so ButtonOutline redraws from that shared value. The remaining buttons open other panels or
 * offer coins for a video.
 */
#include "menus/CountrySelectionListner.h"

#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "core/UIManager.h"
#include "menus/MenuActions.h"
#include "platform/Log.h"
#include "platform/ui/UI.h"

namespace {
// One constant table serves every instance; the constructor passes it to BindOperations.
const ScreenOperations<CountrySelectionListner> kOperations = {
    SCREEN_OPERATION(CountrySelectionListner, OnPress_Select),
    SCREEN_OPERATION(CountrySelectionListner, ButtonOutline),
    SCREEN_OPERATION(CountrySelectionListner, OnPress_Next),
    SCREEN_OPERATION(CountrySelectionListner, OnPress_Back),
    SCREEN_OPERATION(CountrySelectionListner, UpdateTxts),
    SCREEN_OPERATION(CountrySelectionListner, OnPress_DailyReward),
    SCREEN_OPERATION(CountrySelectionListner, OnPress_Store),
    SCREEN_OPERATION(CountrySelectionListner, OnPress_Settings),
    SCREEN_OPERATION(CountrySelectionListner, OnPress_RateUs),
    SCREEN_OPERATION(CountrySelectionListner, OnPress_MoreGames),
    SCREEN_OPERATION(CountrySelectionListner, OnPress_GetCoins),
    SCREEN_OPERATION(CountrySelectionListner, Reward_Coins),
};
}  // namespace

using namespace MenuActions;

// Unlisted: the coins label shows the balance of the moment the panel started.
CountrySelectionListner::CountrySelectionListner() : Screen(Listing::Unlisted) {
  BindOperations(kOperations);
}

void CountrySelectionListner::Start() {
  engine::Log::Info("KV >> Player_In_CountrySelectionListener.");
  UpdateTxts();
}

void CountrySelectionListner::OnPress_Select(int index) {
  PlayButtonPress();
  // An index outside 0 to 19 keeps the earlier choice, and the outlines are redrawn either way.
  // count_no is a reference to MenuChoices::count_no, so this write is seen outside the panel too.
  if (index >= 0 && index < kCountries) count_no = index;
  ButtonOutline();
}

// Visits every outline, so the old highlight goes out in the same pass that lights the new one:
// with count_no 3, only the entry at index 3 is on. Empty entries are skipped but still take up an
// index.
void CountrySelectionListner::ButtonOutline() {
  for (std::size_t i = 0; i < Btns_Outline.size(); ++i)
    if (Btns_Outline[i]) Btns_Outline[i]->SetActive(static_cast<int>(i) == count_no);
}

void CountrySelectionListner::OnPress_Next() {
  PlayButtonPress();
  // Without a sequencer the press only makes its sound.
  if (UIManager* ui = Sequencer(*this)) ui->ShowNextUI();
}

void CountrySelectionListner::UpdateTxts() {
  if (coinsTxt) coinsTxt->text = CoinsText();
}

void CountrySelectionListner::OnPress_Back() {
  PlayButtonPress();
  if (UIManager* ui = Sequencer(*this)) ui->ShowPrevUI();
}

void CountrySelectionListner::OnPress_DailyReward() {
  OpenDailyReward();
}

void CountrySelectionListner::OnPress_Store() {
  OpenStore();
}

void CountrySelectionListner::OnPress_Settings() {
  OpenSettings();
}

void CountrySelectionListner::OnPress_RateUs() {
  PlayButtonPress();
  OpenRateUs();
}

void CountrySelectionListner::OnPress_MoreGames() {
  PlayButtonPress();
  OpenDeveloperPage();
}

void CountrySelectionListner::OnPress_GetCoins() {
  Play(&SoundsManager::Menu_Option);
  // The press itself pays nothing; Reward_Coins is handed over as the callback that pays.
  MediationHandler::ShowRewardedOffer(*this, &CountrySelectionListner::Reward_Coins);
}

void CountrySelectionListner::Reward_Coins() {
  RewardCoins("KV >> CS_COINS has been rewarded");
}
