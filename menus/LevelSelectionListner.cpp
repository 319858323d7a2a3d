/*
 * Presents the current mode's levels as a sliding strip and records the one chosen. Each showing
 * redraws the buttons from the save data and moves the strip to the last selected level; Update
 * and the arrow buttons then slide it through ScrollTo, which keeps it in range. A press is
 * matched to a child of content, whose position is the level index, and is saved before the
 * sequencer moves on. Rewards change the save first and redraw afterwards.
 */
#include "menus/LevelSelectionListner.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "core/UIManager.h"
#include "menus/LevelButtonListner.h"
#include "menus/MenuActions.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/UI.h"
#include "save/Prefs_Data.h"

namespace {
const ScreenOperations<LevelSelectionListner> kOperations = {
    SCREEN_OPERATION(LevelSelectionListner, UpdateTxts),
    SCREEN_OPERATION(LevelSelectionListner, InitLevelButtonsState),
    SCREEN_OPERATION(LevelSelectionListner, RefreshView),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_LevelButton),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_Back),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_UnlockAllLevels),
    SCREEN_OPERATION(LevelSelectionListner, UnlockAllLevelsHandling),
    SCREEN_OPERATION(LevelSelectionListner, Reward_NextLevelUnlocked),
    SCREEN_OPERATION(LevelSelectionListner, UnlockNextLevel_WatchVideo),
    SCREEN_OPERATION(LevelSelectionListner, Reward_Coins),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_GetCoins),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_Shop),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_DailyReward),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_Settings),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_RateUs),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_MoreGames),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_ScrollLeft),
    SCREEN_OPERATION(LevelSelectionListner, OnPress_ScrollRight),
};
// Status text colour of the selected level; the others are white.
const engine::Color kYellow{1, 0.92f, 0.016f, 1};
}  // namespace

using namespace MenuActions;

LevelSelectionListner::LevelSelectionListner() {
  BindOperations(kOperations);
}

void LevelSelectionListner::OnShown() {
  engine::Log::Info("KV >> Player_In_LevelSelectionListener.");
  InitLevelButtonsState();
  const Prefs_Data* p = Prefs();
  if (!p) return;
  const int mode = p->LastSelectedGameMode();
  // A mode without an entry in mainImgSprites keeps the picture already shown.
  if (mainImg && mode >= 0 && mode < static_cast<int>(mainImgSprites.size()))
    mainImg->sprite = mainImgSprites[static_cast<std::size_t>(mode)];
  if (mainImgText) mainImgText->text = mode != 0 ? "TALSORN" : "KORVEX";
  const int s = p->Get_LastSelectedLevelOfCurrentGameMode();
  // Shifts the strip by one tile and one gap for each level before the selected one. With the
  // defaults, level 3 gives -(3 * 300) - 3 * 20 = -960, which brings its tile to where level 0
  // sits at x = 0.
  if (content) content->transform().SetLocalPosition({static_cast<float>(-(s * tileWidth) - s * tileSpacing), 0, 0});
}

void LevelSelectionListner::Start() {
  const Prefs_Data* p = Prefs();
  // Either purchase is enough to hide the button, since both are taken to cover the levels.
  if (p && (p->MegaOfferPurchased() || p->AllLevelsUnlocked()) && unlockAllLevelsBtn)
    unlockAllLevelsBtn->SetActive(false);
  UpdateTxts();
}

// The on-screen axis (arrow keys, the stick, a drag on empty screen) slides the strip; each wheel notch
// moves it by one level, up or left towards the first.
void LevelSelectionListner::Update() {
  if (!content) return;
  const float axis = engine::Input::GetAxis("Horizontal");
  const float notches = engine::Input::GetScrollWheel();
  // Without input the position is not written, so the place chosen in OnShown stays.
  if (axis == 0 && notches == 0) return;
  // A positive axis lowers x and so reveals later levels. At full axis and the default speed, a
  // frame of 0.02 seconds moves 1600 * 0.02 = 32 units; one positive notch adds 320, a whole step
  // towards the first level. Unscaled time keeps the strip moving when the time scale is 0.
  ScrollTo(content->transform().localPosition().x - axis * scrollSpeed * engine::Engine::Get().unscaledDeltaTime() +
           notches * static_cast<float>(tileWidth + tileSpacing));
}

void LevelSelectionListner::ScrollTo(float x) {
  if (!content) return;
  const engine::Vector3 at = content->transform().localPosition();
  // At 0 the strip is at its start, and at -scrollLimit it is as far left as it goes: a limit of
  // 640 turns -700 into -640. scrollLimit must not be negative, because std::clamp needs its lower
  // bound not to exceed the upper one.
  content->transform().SetLocalPosition({std::clamp(x, -scrollLimit, 0.0f), at.y, at.z});
}

void LevelSelectionListner::OnPress_ScrollLeft() {
  PlayButtonPress();
  // Adding to x moves the strip right, which brings earlier levels into view; at the first level
  // the clamp in ScrollTo stops it.
  if (content) ScrollTo(content->transform().localPosition().x + static_cast<float>(tileWidth + tileSpacing));
}

void LevelSelectionListner::OnPress_ScrollRight() {
  PlayButtonPress();
  if (content) ScrollTo(content->transform().localPosition().x - static_cast<float>(tileWidth + tileSpacing));
}

void LevelSelectionListner::UpdateTxts() {
  if (coinsTxt) coinsTxt->text = CoinsText();
}

void LevelSelectionListner::InitLevelButtonsState() {
  const Prefs_Data* p = Prefs();
  if (!p || !content) return;
  const int selected = p->Get_LastSelectedLevelOfCurrentGameMode();
  // The child index doubles as the level index in the save data, so the order of the children
  // matters. A child without a LevelButtonListner is skipped but still uses up its number.
  for (int i = 0; i < content->transform().childCount(); ++i) {
    auto* b = content->transform().GetChild(i)->gameObject().GetComponent<LevelButtonListner>();
    if (!b) continue;
    const bool open = p->Get_LevelUnlockStatusOfCurrentGameMode(i);
    engine::Log::Info(std::string("Check") + (open ? "True" : "False"));
    b->Lock_Status(!open);
    // A locked level hides its whole star group, whatever count the save returns.
    b->Stars_Status(open, p->Get_LevelStarsOfCurrentGameMode(i));
    if (b->levelStatusTxt) b->levelStatusTxt->color = i == selected ? kYellow : engine::Color::White();
    if (b->Outline) b->Outline->SetActive(i == selected);
  }
  // The comparison is between the last unlocked index and the last index of the mode. With 10
  // levels, 8 < 9 shows the button and 9 < 9 hides it.
  if (nextLevelVideoBtn)
    nextLevelVideoBtn->SetActive(p->Get_LastUnlockedLevelofCurrentGameMode() <
                                 p->Get_LengthOfLevelsOfCurrentGameMode() - 1);
}

void LevelSelectionListner::RefreshView() {
  InitLevelButtonsState();
}

// No lock test: a locked level's overlay covers its button and takes the click.
void LevelSelectionListner::OnPress_LevelButton(engine::GameObject* pressed) {
  if (!content || !pressed) return;
  for (int i = 0; i < content->transform().childCount(); ++i) {
    // Matches by object identity, so pressed must be the direct child of content, not an object
    // nested inside it. With no match nothing is stored and the screen stays.
    if (&content->transform().GetChild(i)->gameObject() != pressed) continue;
    // Stored before ShowNextUI, so that whatever opens next finds the new level in the save. The
    // click sound was already played by LevelButtonListner.
    if (Prefs_Data* p = Prefs()) p->Set_LastSelectedLevelOfCurrentGameMode(i);
    if (UIManager* ui = Sequencer(*this)) ui->ShowNextUI();
    return;
  }
}

void LevelSelectionListner::OnPress_Back() {
  PlayButtonPress();
  if (UIManager* ui = Sequencer(*this)) ui->ShowPrevUI();
}

void LevelSelectionListner::OnPress_UnlockAllLevels() {
  // The button is not hidden here; UnlockAllLevelsHandling does that, or Start once the save shows
  // the purchase.
  BuyWithNetworkCheck(Purchase::UnlockAllLevels);
}

void LevelSelectionListner::UnlockAllLevelsHandling() {
  if (unlockAllLevelsBtn) unlockAllLevelsBtn->SetActive(false);
}

void LevelSelectionListner::Reward_NextLevelUnlocked() {
  engine::Log::Info("KV >> UNLOCK_NEXT_LEVEL has been rewarded");
  if (Prefs_Data* p = Prefs()) p->Unlock_NextLevelOfCurrentGameMode();
  // Has to come after the unlock, as it redraws the locks, stars and video button from the save.
  InitLevelButtonsState();
}

void LevelSelectionListner::UnlockNextLevel_WatchVideo() {
  // The unlock itself is left to the callback, so asking for the video changes no progress.
  MediationHandler::ShowRewardedOffer(*this, &LevelSelectionListner::Reward_NextLevelUnlocked);
}

void LevelSelectionListner::Reward_Coins() {
  RewardCoins("KV >> LS_COINS has been rewarded");
}

void LevelSelectionListner::OnPress_GetCoins() {
  MediationHandler::ShowRewardedOffer(*this, &LevelSelectionListner::Reward_Coins);
}

void LevelSelectionListner::OnPress_Shop() {
  OpenStore();
}

void LevelSelectionListner::OnPress_DailyReward() {
  OpenDailyReward();
}

void LevelSelectionListner::OnPress_Settings() {
  OpenSettings();
}

void LevelSelectionListner::OnPress_RateUs() {
  PlayButtonPress();
  OpenRateUs();
}

void LevelSelectionListner::OnPress_MoreGames() {
  PlayButtonPress();
  OpenDeveloperPage();
}
