/*
 * Runs the daily reward cycle, whose state (day, next claim time, vehicle on offer) is kept in
 * Prefs_Data. Start decides whether the claim or the close button shows, and later steps read the
 * claim button's visibility as the sign that a reward is due. A claim and a watched video both go
 * through RewardPlayerHandling, which pays, advances the day and redraws; NoRewardShowHandling
 * does only the redrawing. Without Prefs_Data nothing is paid.
 */
#include "menus/DailyRewardListner.h"

#include "core/GameManager.h"
#include "core/MediationHandler.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "core/UIManager.h"
#include "menus/DailyRewardBtnListner.h"
#include "menus/MenuActions.h"
#include "menus/ModeSelectionListner.h"
#include "platform/Log.h"
#include "platform/ui/UI.h"
#include "save/Prefs_Data.h"

namespace {
const ScreenOperations<DailyRewardListner> kOperations = {
    SCREEN_OPERATION(DailyRewardListner, OnPress_Claim),
    SCREEN_OPERATION(DailyRewardListner, OnPress_Next),
    SCREEN_OPERATION(DailyRewardListner, OnPress_Close),
    SCREEN_OPERATION(DailyRewardListner, OnPress_Shop),
    SCREEN_OPERATION(DailyRewardListner, OnPress_WatchVideo),
    SCREEN_OPERATION(DailyRewardListner, RewardPlayerHandling),
    SCREEN_OPERATION(DailyRewardListner, NoRewardShowHandling),
    SCREEN_OPERATION(DailyRewardListner, HandleRewardedVideoBtn),
    SCREEN_OPERATION(DailyRewardListner, HandleDynamicRewardItems),
    SCREEN_OPERATION(DailyRewardListner, UpdateButtons),
    SCREEN_OPERATION(DailyRewardListner, IncrementDailyRewardDay),
    SCREEN_OPERATION(DailyRewardListner, UpdateNextDayRewardTime),
    SCREEN_OPERATION(DailyRewardListner, RewardPlayer),
    SCREEN_OPERATION(DailyRewardListner, UpdateTxts),
};

void Show(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
// A missing object counts as hidden, so a panel without a claim button behaves as if no reward
// were due.
bool Shown(const engine::GameObject* o) {
  return o && o->activeSelf();
}
}  // namespace

using namespace MenuActions;

DailyRewardListner::DailyRewardListner() {
  BindOperations(kOperations);
}

void DailyRewardListner::OnShown() {
  engine::Log::Info("KV >> Player_In_DailyReward.");
}

// The mode panel shows text about the daily reward, so it is refreshed when this panel goes away,
// if one exists.
void DailyRewardListner::OnHidden() {
  if (auto* modes = engine::FindObjectOfType<ModeSelectionListner>()) modes->DailyRewardTxtHandling();
}

void DailyRewardListner::Start() {
  rewardButtons.clear();
  const Prefs_Data* p = Prefs();
  if (!p) return;
  const int d = p->DailyRewardDay();
  // From day 5 the row slides left by one tile and one gap per day to bring the current tile into
  // view: day 5 gives -(5 * 347) - 20 * 5 = -1835.
  if (d > 4 && buttonsParent)
    buttonsParent->transform().SetLocalPosition({static_cast<float>(-(d * tileWidth) - tileSpacing * d), 0, 0});
  if (engine::Clock::Now() >= p->NextDailyRewardTime()) {
    Show(claimBtn, true);
    Show(closeBtn, false);
  } else {
    Show(claimBtn, false);
    Show(closeBtn, true);
    HandleRewardedVideoBtn();
  }
  NoRewardShowHandling();
}

// Only a due reward shows the claim button, so the claim itself does not test it.
void DailyRewardListner::OnPress_Claim() {
  Play(&SoundsManager::dailyrewardVocalSoundEffect);
  Play(&SoundsManager::CheckPoint);
  Prefs_Data* p = Prefs();
  if (!p) return;
  // Stored before the calls below because HandleRewardedVideoBtn measures the time left until it.
  p->SetNextDailyRewardTime(engine::Clock::Now() + engine::TimeSpan::FromDays(1));
  if (GameManager* gm = Toolbox::GameManager()) gm->ScheduleDailyRewardNotification();
  // Must be hidden before the handling below: HandleRewardedVideoBtn and UpdateButtons would
  // otherwise still treat a reward as due.
  Show(claimBtn, false);
  Show(closeBtn, true);
  HandleRewardedVideoBtn();
  RewardPlayerHandling();
}

// Under the panel sequencer it moves on; as an overlay (the factory's) it closes.
void DailyRewardListner::OnPress_Next() {
  PlayButtonPress();
  if (UIManager* ui = Sequencer(*this))
    ui->ShowNextUI();
  else
    Close();
}

void DailyRewardListner::OnPress_Close() {
  OnPress_Next();
}

void DailyRewardListner::OnPress_Shop() {
  if (GameManager* gm = Toolbox::GameManager()) gm->InstantiateUI_Shop();
  OnPress_Next();
}

// The video pays the next day's reward now, without moving the next claim's time.
void DailyRewardListner::OnPress_WatchVideo() {
  PlayButtonPress();
  MediationHandler::ShowRewardedOffer(*this, [](DailyRewardListner& d) {
    // Set before the handling, where UpdateNextDayRewardTime reads the flag and clears it.
    d.isNextDayVideoReward = true;
    d.RewardPlayerHandling();
  });
}

// The order matters. RewardPlayer needs the day before it advances, and hasDynamicReward as the
// last HandleDynamicRewardItems left it. The offers are then redrawn while the day is still the
// paid one: after day 3 is paid, the first offer keeps its recorded vehicle instead of moving to
// the next locked one. The tiles come after the increment, so the paid one turns to "Claimed".
void DailyRewardListner::RewardPlayerHandling() {
  const Prefs_Data* p = Prefs();
  if (!p) return;
  HandleRewardedVideoBtn();
  UpdateNextDayRewardTime();
  RewardPlayer(p->DailyRewardDay());
  HandleDynamicRewardItems();
  IncrementDailyRewardDay();
  UpdateButtons();
  UpdateTxts();
}

void DailyRewardListner::NoRewardShowHandling() {
  HandleRewardedVideoBtn();
  HandleDynamicRewardItems();
  UpdateButtons();
  UpdateTxts();
}

void DailyRewardListner::HandleRewardedVideoBtn() {
  const Prefs_Data* p = Prefs();
  if (!p) return;
  const engine::TimeSpan span = p->NextDailyRewardTime() - engine::Clock::Now();
  // Days 6 and 7 get no video offer. When neither test holds, because the claim button is showing,
  // the video button is left as it is.
  if (span.Days() >= 1 || p->DailyRewardDay() > 5)
    Show(nextDayRewardVideoBtn, false);
  else if (!Shown(claimBtn))
    Show(nextDayRewardVideoBtn, true);
}

// An index without a picture, such as the -1 of an empty record, leaves the image unchanged.
void DailyRewardListner::SetPicture(engine::Image* image, int vehicle) {
  if (image && vehicle >= 0 && vehicle < static_cast<int>(dynamicRewardImages.size()))
    image->sprite = dynamicRewardImages[static_cast<std::size_t>(vehicle)];
}

// The first offer follows the first locked vehicle until its day, then stays (in the record) until
// the cycle restarts.
void DailyRewardListner::HandleDynamicRewardItems() {
  Prefs_Data* p = Prefs();
  if (!p) return;
  const int d = p->DailyRewardDay();
  const int l1 = p->GetLockedItemIndex(1);
  int l2 = p->GetLockedItemIndex(2);
  // With nothing left to unlock, the second offer gives way to its substitute, and clearing
  // hasDynamicReward makes RewardPlayer treat the special days as coin days.
  if (l1 < 0 || p->AreAllCarsUnlocked()) {
    if (d < dynamicRewardDay1) {
      Show(dynamicRewardObj1, false);
      Show(inPlaceOfDynamicRewardObj1, true);
    } else if (p->DynamicDailyRewardItemNumber1() >= 0) {
      SetPicture(dynamicRewardImg1, p->DynamicDailyRewardItemNumber1());
    }
    Show(dynamicRewardObj2, false);
    Show(inPlaceOfDynamicRewardObj2, true);
    hasDynamicReward = false;
  } else {
    hasDynamicReward = true;
    if (d < dynamicRewardDay1) {
      p->SetDynamicDailyRewardItemNumber1(l1);
      SetPicture(dynamicRewardImg1, l1);
    } else {
      if (p->DynamicDailyRewardItemNumber1() >= 0) SetPicture(dynamicRewardImg1, p->DynamicDailyRewardItemNumber1());
      l2 = l1;  // after the first special day the second offer shows the vehicle now first in line
    }
    Show(dynamicRewardObj1, true);
    Show(inPlaceOfDynamicRewardObj1, false);
    if (l2 < 0) {
      Show(dynamicRewardObj2, false);
      Show(inPlaceOfDynamicRewardObj2, true);
    } else {
      if (d < dynamicRewardDay2) SetPicture(dynamicRewardImg2, l2);
      Show(dynamicRewardObj2, true);
      Show(inPlaceOfDynamicRewardObj2, false);
    }
  }
  // Comes last so that a recorded vehicle overrides the branches above: the first offer then shows
  // even if they hid it.
  const int r = p->DynamicDailyRewardItemNumber1();
  if (r >= 0) {
    SetPicture(dynamicRewardImg1, r);
    Show(dynamicRewardObj1, true);
    Show(inPlaceOfDynamicRewardObj1, false);
  }
}

void DailyRewardListner::UpdateButtons() {
  const Prefs_Data* p = Prefs();
  if (!p || !buttonsParent) return;
  const int day = p->DailyRewardDay();
  // The child's position is its day, so the tiles must stand in day order; a child without the
  // tile component is skipped but still uses up a day.
  for (int i = 0; i < buttonsParent->transform().childCount(); ++i) {
    auto* tile = buttonsParent->transform().GetChild(i)->gameObject().GetComponent<DailyRewardBtnListner>();
    if (!tile) continue;
    if (i < day) {
      if (tile->statusTxt) tile->statusTxt->text = "Claimed";
      Show(tile->claimNowObj, false);
      Show(tile->claimedImg, true);
    } else if (i == day && Shown(claimBtn)) {
      if (tile->statusTxt) {
        tile->statusTxt->text = "Claim";
        tile->statusTxt->color = engine::Color{0, 1, 1, 1};
      }
      Show(tile->claimNowObj, true);
    } else {
      if (tile->statusTxt) {
        tile->statusTxt->text = "Locked";
        tile->statusTxt->color = engine::Color::White();
      }
      Show(tile->claimNowObj, false);
    }
    // The table has seven amounts, so a tile at index 7 keeps the text it already has.
    if (tile->coinsTxt && i < static_cast<int>(dailyReward.size()))
      tile->coinsTxt->text = std::to_string(dailyReward[static_cast<std::size_t>(i)]) + "Coins";
    rewardButtons.push_back(tile);
  }
}

// Missed days never reset the cycle: the next claim takes the next day.
void DailyRewardListner::IncrementDailyRewardDay() {
  Prefs_Data* p = Prefs();
  if (!p) return;
  // The cycle has one day more than the coin table: from day 6, 6 + 1 = 7 is not above 7, so day 7
  // follows; from day 7, 8 is, so the cycle returns to day 0. Clearing the record lets the first
  // offer follow the locked vehicles again.
  if (p->DailyRewardDay() + 1 > static_cast<int>(dailyReward.size())) {
    p->SetDailyRewardDay(0);
    p->SetDynamicDailyRewardItemNumber1(-1);
  } else {
    p->SetDailyRewardDay(p->DailyRewardDay() + 1);
  }
}

void DailyRewardListner::UpdateNextDayRewardTime() {
  Prefs_Data* p = Prefs();
  if (!p) return;
  // The flag covers a single payment: a video leaves the stored time alone and clears the flag, so
  // the next ordinary claim moves the time again.
  if (!isNextDayVideoReward) {
    p->SetNextDailyRewardTime(engine::Clock::Now() + engine::TimeSpan::FromDays(1));
    return;
  }
  isNextDayVideoReward = false;
  if (GameManager* gm = Toolbox::GameManager())
    gm->Log("Next Day Reward Video. TIME = " + p->NextDailyRewardTime().ToString());
}

void DailyRewardListner::RewardPlayer(int day) {
  Prefs_Data* p = Prefs();
  if (!p) return;
  // A special day pays a vehicle instead of coins, never both. If no vehicle was on offer, the day
  // falls through to the table: day 3 then pays 260 coins, while day 7 lies past its end and pays
  // nothing.
  if (isDynamicRewardDay(day) && hasDynamicReward) {
    // Looked up at the time of payment, so it is the first vehicle still locked now, not the
    // recorded number.
    const int vehicle = p->GetLockedItemIndex(1);
    engine::Log::Info("Dynamic Day No:" + std::to_string(day));
    engine::Log::Info("Dynamic Day status:True");
    engine::Log::Info("Dynamic Day car no:" + std::to_string(vehicle));
    if (vehicle >= 0 && vehicle < static_cast<int>(p->vehiclesUnlocked.size()))
      p->vehiclesUnlocked[static_cast<std::size_t>(vehicle)] = true;
    return;
  }
  if (day >= 0 && day < static_cast<int>(dailyReward.size())) {
    p->SetGoldCoins(p->GoldCoins() + dailyReward[static_cast<std::size_t>(day)]);
    if (GameManager* gm = Toolbox::GameManager()) gm->Instantiate_CoinEffect();
  }
}

bool DailyRewardListner::isDynamicRewardDay(int day) const {
  return day == dynamicRewardDay1 || day == dynamicRewardDay2;
}

void DailyRewardListner::UpdateTxts() {
  if (coinsTxt) coinsTxt->text = CoinsText();
}
