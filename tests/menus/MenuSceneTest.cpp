// The menu scene's panels and overlays, played through their buttons where a player would press, and
// their written rules as tables: countdowns, mode locks, the level strip, the garage and the daily
// reward.
#include <gtest/gtest.h>

#include "core/FlagChangeHandler.h"
#include "core/MenuChoices.h"
#include "core/UIManager.h"
#include "menus/CountrySelectionListner.h"
#include "menus/DailyRewardBtnListner.h"
#include "menus/DailyRewardListner.h"
#include "menus/EnvironmentSelectionListner.h"
#include "menus/GarageVehicles.h"
#include "menus/LevelButtonListner.h"
#include "menus/LevelSelectionListner.h"
#include "menus/MenuActions.h"
#include "menus/MenuScene.h"
#include "menus/ModeSelectionListner.h"
#include "menus/VehicleSelectionListner.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/render/Render.h"
#include "support/GameHarness.h"

using engine::DateTime;
using engine::TimeSpan;

namespace {
// The 60LL makes the sum 64-bit before it is multiplied up to ticks, which would overflow an int
// within minutes. Span(26, 3, 4) is (26 * 60 + 3) * 60 + 4 = 93784 seconds. Past moments are
// written by negating the result.
TimeSpan Span(int h, int m, int sec) {
  return TimeSpan(static_cast<int64_t>(((h * 60LL + m) * 60 + sec) * TimeSpan::TicksPerSecond));
}
}  // namespace

class MenuSceneTest : public GameHarness {
 protected:
  // The choices are static and outlive a test, so a country, sky or free drive picked by one test
  // would otherwise leak into the next one run in the same process.
  void SetUp() override {
    GameHarness::SetUp();
    MenuChoices::freeMode = false;
    MenuChoices::count_no = MenuChoices::envir_no = 0;
  }
  // The menu scene after a first run: the garage's mega offer and the daily reward closed or not due.
  void OpenMenu(bool firstVisit = true) {
    Boot();
    // This has to be in the save before the scene loads, because the opening panel is already
    // decided by the time the first frame has run.
    if (!firstVisit) engine::PlayerPrefs::SetInt("FirstTime", 1);
    RegisterMenuScene();
    engine::Engine::Get().LoadSceneImmediately(1);
    Frames(1);
    // Drops what opening the scene itself recorded, so that later expectations see just what the
    // test's own presses caused.
    created.clear();
    sounds.clear();
  }
  static DateTime Now() { return engine::Clock::Now(); }
  static void MoveClock(TimeSpan by) { static_cast<engine::ManualClock&>(engine::Clock::Source()).Move(by); }
  static UIManager& Sequencer() { return *engine::FindObjectOfType<UIManager>(); }
  // Loops on each path because several copies of an overlay may be open at once. The inner loop
  // can end only because Instance stops returning an object as soon as Destroy has been called on
  // it, without waiting for a frame.
  static void CloseOverlays() {
    for (const char* path : {"UI/DailyReward", "UI/MegaOfferVelcora", "UI/Message", "UI/ModeLockedMessage",
                             "UI/LowCoinVehicleBuy", "UI/Waiting"})
      while (engine::GameObject* o = Instance(path)) engine::Destroy(o);
  }
  // Overlays are closed twice: first those left over from before, then those the panel opens by
  // itself on being shown, as the main menu does with the daily reward. Each step gets a frame to
  // take effect. At least three frames pass in here, so moments set beforehand are slightly nearer
  // afterwards.
  void ShowPanel(int panel) {
    CloseOverlays();
    Frames(1);
    Sequencer().ShowUI(panel);
    Frames(1);
    CloseOverlays();
    Frames(1);
  }
  static std::string Text(const std::string& name) {
    for (engine::Component* c : engine::AllComponents())
      if (auto* t = dynamic_cast<engine::Text*>(c); t && t->gameObject().name == name && t->IsVisible()) return t->text;
    return "<none>";
  }
};

// ------------------------------------------------------------------ panel order

TEST_F(MenuSceneTest, ThePanelsRunInTheirOrderAndLaterVisitsOpenAtTheThird) {
  OpenMenu();
  UIManager& ui = Sequencer();
  // Asserted rather than expected, since the loop below indexes the list by the panel count and
  // would run past the end of a shorter one.
  ASSERT_EQ(ui.uiList.size(), static_cast<std::size_t>(MenuScene::kPanelCount));
  for (int i = 0; i < MenuScene::kPanelCount; ++i)
    EXPECT_EQ(ui.uiList[static_cast<std::size_t>(i)]->name, MenuScene::kPanelNames[i]);
  // shopIndex is a separate number from the panel order, so it is checked by what the panel
  // carries: it must point at the one with the vehicle selection on it.
  EXPECT_EQ(ui.uiList[static_cast<std::size_t>(ui.shopIndex)]->GetComponent<VehicleSelectionListner>() != nullptr,
            true);
  EXPECT_EQ(ui.curUiIndex, 0) << "the first visit opens at the main menu";
  // The main menu asks for the daily reward (due on a fresh save) and, once per run, the mega offer.
  EXPECT_EQ(Count("UI/DailyReward"), 1);
  EXPECT_EQ(Count("UI/MegaOfferVelcora"), 1);
  EXPECT_TRUE(Prefs().mode2Unlocked);

  // Loads the same scene again within the same run and writes nothing to the save in between. The
  // first visit must have recorded itself for the menu to open at index 2 now.
  engine::Engine::Get().LoadSceneImmediately(1);
  Frames(1);
  EXPECT_EQ(Sequencer().curUiIndex, 2) << "later visits open at the country panel";
  EXPECT_EQ(Count("UI/MegaOfferVelcora"), 0) << "the mega offer shows once per run";
}

// ------------------------------------------------------------------ countdowns

TEST(CountdownString, HoursCountWholeDaysAndPastMomentsGoNegative) {
  const DateTime now = DateTime::FromParts(2026, 1, 1, 12, 0, 0, engine::DateTimeKind::Local);
  // Hours are the whole span and don't roll over into days, so one day, two hours, three minutes
  // and four seconds reads 26H 3M 4S. For a past moment each part carries its own sign and a zero
  // part has none: minus 1 h 2 min reads -1H -2M 0S.
  const struct {
    TimeSpan left;
    const char* text;
  } cases[] = {
      {Span(0, 59, 9), "0H 59M 9S"},
      {Span(26, 3, 4), "26H 3M 4S"},
      {Span(25, 3, 7), "25H 3M 7S"},
      {TimeSpan::FromSeconds(0), "0H 0M 0S"},
      {-TimeSpan::FromSeconds(4), "0H 0M -4S"},
      {-Span(1, 2, 0), "-1H -2M 0S"},
  };
  for (const auto& c : cases) EXPECT_EQ(MenuActions::CountdownString(now + c.left, now), c.text);
}

TEST_F(MenuSceneTest, TheModeScreenCountsDownAndDecidesReadyOnlyWhenShown) {
  OpenMenu();
  // ShowPanel spends a few frames, so a little under two seconds remain and the label, which drops
  // fractions, reads 1S. In the same way 15 minutes have become 14M and some seconds.
  Prefs().nextDailyRewardTime = Now() + TimeSpan::FromSeconds(2);
  Prefs().freeMode_unlockDateTime = Now() + TimeSpan::FromMinutes(15);
  ShowPanel(MenuScene::kModeSelection);
  auto* modes = engine::FindObjectOfType<ModeSelectionListner>();
  EXPECT_EQ(modes->dailyRewardTimeTxt->text, "0H 0M 1S");
  EXPECT_EQ(modes->FreeModeOpenTimeTxt->text.substr(0, 6), "0H 14M");
  // Four seconds of frames carry the clock about two seconds past the reward's moment. The text
  // "0H 0M " is six characters long, so a minus sign at position 6 means that the seconds are
  // negative and that the label did not turn to Ready by itself.
  Frames(60 * 4);
  EXPECT_EQ(modes->dailyRewardTimeTxt->text.substr(0, 6), "0H 0M ") << "the label keeps counting";
  EXPECT_EQ(modes->dailyRewardTimeTxt->text.find('-'), 6u) << modes->dailyRewardTimeTxt->text;
  // Leaving for the main menu and coming back shows the panel afresh, which is when Ready is
  // decided. The overlays are closed in between because the reward is due by now and the main menu
  // may open it.
  Sequencer().ShowUI(MenuScene::kMainMenu);
  CloseOverlays();
  Sequencer().ShowUI(MenuScene::kModeSelection);
  Frames(1);
  EXPECT_EQ(modes->dailyRewardTimeTxt->text, "Ready");
}

// ------------------------------------------------------------------ mode locks

TEST_F(MenuSceneTest, ModeTwoOpensWithItsFlagOrFromTheThirdRewardDay) {
  // Either condition is enough. Day 2 without the flag stays locked, day 3 without it opens
  // silently, and the flag opens the mode even on day 0, this time with the enter sound.
  const struct {
    bool unlocked;
    int rewardDay;
    bool opens;
    bool enterSound;
  } cases[] = {{false, 2, false, false}, {false, 3, true, false}, {true, 0, true, true}};
  OpenMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.unlocked) + " day " + std::to_string(c.rewardDay));
    ShowPanel(MenuScene::kModeSelection);
    // Set after the panel is shown, because opening the menu turns the mode 2 flag on by itself
    // and would overwrite a locked case prepared earlier.
    Prefs().mode2Unlocked = c.unlocked;
    Prefs().dailyRewardDay = c.rewardDay;
    // The mode and the free drive flag start at the opposite of what a successful press leaves, so
    // a press that did nothing would be noticed. The flag must be cleared even when the mode turns
    // out to be locked.
    Prefs().lastSelectedGameMode = 1;
    MenuChoices::freeMode = true;
    sounds.clear();
    Press("OnPress_Mode2");
    EXPECT_EQ(Prefs().lastSelectedGameMode, c.opens ? 0 : 1);
    EXPECT_EQ(Sequencer().curUiIndex, c.opens ? MenuScene::kCountry : MenuScene::kModeSelection);
    EXPECT_FALSE(MenuChoices::freeMode);
    EXPECT_EQ(SoundCount("SoundSource:Menu_Enter"), c.enterSound ? 1 : 0);
    EXPECT_EQ(Count("UI/ModeLockedMessage"), c.opens ? 0 : 1);
  }
}

TEST_F(MenuSceneTest, FreeDriveOpensAtItsMomentWithVehicleZeroAndSkipsTheMenus) {
  // fromMoment tells how far the present is past the unlocking. Minus one second puts the moment
  // one second ahead, and zero is the boundary, which already counts as open.
  const struct {
    TimeSpan fromMoment;
    bool opens;
  } cases[] = {{-TimeSpan::FromSeconds(1), false}, {TimeSpan::FromSeconds(0), true}, {TimeSpan::FromHours(1), true}};
  for (const auto& c : cases) {
    // The menu is opened anew for each case, since a case that opens free drive ends in the
    // gameplay scene.
    OpenMenu();
    ShowPanel(MenuScene::kModeSelection);
    Prefs().freeMode_unlockDateTime = Now() - c.fromMoment;
    // Vehicle 3 shows the difference between the two outcomes: free drive puts it back to 0, while
    // a refused press must leave the player's choice alone.
    Prefs().lastSelectedVehicle = 3;
    Prefs().lastSelectedGameMode = 1;
    Press("OnPress_Mode3");
    EXPECT_EQ(MenuChoices::freeMode, c.opens);
    EXPECT_EQ(Count("UI/Message"), c.opens ? 0 : 1);
    EXPECT_EQ(Prefs().lastSelectedVehicle, c.opens ? 0 : 3);
    EXPECT_EQ(Prefs().lastSelectedGameMode, 1) << "the level mode stays";
    if (!c.opens) continue;
    EXPECT_EQ(Count("UI/FakeLoading"), 1);
    RunFor(5.1);
    EXPECT_EQ(ActiveScene(), 2) << "5 s of fake loading, then the gameplay scene";
  }
}

TEST_F(MenuSceneTest, TheModeHintIsRememberedOnlyAfterItsEightSeconds) {
  OpenMenu();
  ShowPanel(MenuScene::kModeSelection);
  auto* modes = engine::FindObjectOfType<ModeSelectionListner>();
  EXPECT_TRUE(modes->imageBox->activeSelf());
  // 7.5 seconds and then one more bracket the eight seconds. Nothing may be saved before the hint
  // has gone, so a player who leaves early is shown it again.
  RunFor(7.5);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ModeFirstTime"), 0);
  RunFor(1);
  EXPECT_FALSE(modes->imageBox->activeSelf());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ModeFirstTime"), 1);
}

// ------------------------------------------------------------------ the level strip

TEST_F(MenuSceneTest, TheLevelStripShowsLocksStarsAndTheSelectedLevel) {
  OpenMenu();
  Prefs().lastSelectedGameMode = 0;
  auto& open = Prefs().levelsUnlocked_Mode1;
  auto& stars = Prefs().levelsStars_Mode1;
  // Assigning with the vector's own size wipes the values but keeps one entry per level. Both
  // names are references into the save, so these writes are what the panel reads when it is shown
  // below.
  open.assign(open.size(), false);
  open[0] = open[1] = true;
  stars.assign(stars.size(), 0);
  stars[0] = 2;
  stars[3] = 3;                         // a locked level's stars stay hidden
  Prefs().lastSelectedLevel_Mode1 = 5;  // locked, but still the selected one
  ShowPanel(MenuScene::kLevelSelection);
  auto* screen = engine::FindObjectOfType<LevelSelectionListner>();
  // With index 5 selected the strip rests at -1600, five times the -320 used further down to bring
  // index 1 into view. The panel scrolls to the selected level even though it is locked.
  EXPECT_EQ(screen->content->transform().localPosition().x, -1600);
  EXPECT_EQ(screen->mainImgText->text, "KORVEX");
  // The wheel moves the strip a level a notch, up towards the first.
  const float step = static_cast<float>(screen->tileWidth + screen->tileSpacing);
  engine::Input::AddScrollWheel(2);
  Frames(1);
  EXPECT_EQ(screen->content->transform().localPosition().x, -1600 + 2 * step);
  engine::Input::AddScrollWheel(-2);
  Frames(1);
  EXPECT_EQ(screen->content->transform().localPosition().x, -1600);
  // The strip's children stand in level order, so a child's index is the zero-based level index.
  const auto button = [&](int i) {
    return screen->content->transform().GetChild(i)->gameObject().GetComponent<LevelButtonListner>();
  };
  // The four cases are an open level with two stars, an open one without any, a locked one that
  // has three saved stars, and a locked one that is the selected level. Lock and selection are
  // independent: index 5 is both.
  const struct {
    int level;
    bool locked;
    int starsLit;
    bool selected;
  } cases[] = {{0, false, 2, false}, {1, false, 0, false}, {3, true, 0, false}, {5, true, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    LevelButtonListner* b = button(c.level);
    EXPECT_EQ(b->lockObj->activeSelf(), c.locked);
    EXPECT_EQ(b->levelStatusTxt->text, c.locked ? "LOCKED" : "LEVEL");
    EXPECT_EQ(b->starsParent->activeSelf(), !c.locked);
    // Counts the star objects themselves in addition to checking their parent. Index 3 has three
    // saved stars, and none of them may be switched on while it is locked.
    int lit = 0;
    for (auto* s : b->stars) lit += s->activeSelf();
    EXPECT_EQ(lit, c.starsLit);
    EXPECT_EQ(b->Outline->activeSelf(), c.selected);
    EXPECT_EQ(b->levelStatusTxt->color == engine::Color::Yellow(), c.selected);
  }

  // A locked level's overlay takes the click: only the sound.
  screen->content->transform().SetLocalPosition(
      {-320, screen->content->transform().localPosition().y,
       screen->content->transform().localPosition().z});  // level 2 (index 1) and 3 (index 2) in view
  Frames(1);
  sounds.clear();
  // Clicks at a point on the screen instead of calling the handler, so whatever lies on top gets
  // the press. That is the very thing tested here, and it is why index 2 had to be scrolled into
  // view first.
  engine::UI::Click(button(2)->gameObject().GetComponent<engine::RectTransform>()->WorldRect().Center());
  Frames(1);
  EXPECT_EQ(Sequencer().curUiIndex, MenuScene::kLevelSelection);
  EXPECT_EQ(SoundCount("SoundSource:buttonPress"), 1);

  // After unlocking every level the strip opens them all.
  Prefs().UnlockAllLevels();
  // The save changed while the panel was open, so the view is asked to read it again. Index 3 now
  // shows the three stars that were saved for it all along.
  screen->RefreshView();
  EXPECT_FALSE(button(3)->lockObj->activeSelf());
  int lit = 0;
  for (auto* s : button(3)->stars) lit += s->activeSelf();
  EXPECT_EQ(lit, 3);

  engine::UI::Click(button(1)->gameObject().GetComponent<engine::RectTransform>()->WorldRect().Center());
  Frames(1);
  EXPECT_EQ(Prefs().lastSelectedLevel_Mode1, 1);
  // Either outcome is accepted, because one frame after the click the loading screen may still be
  // up or the gameplay scene may already be active.
  EXPECT_TRUE(engine::Engine::Get().activeScene().buildIndex == 2 || Count("UI/Loading") == 1)
      << "after the last panel the gameplay scene loads";
}

TEST_F(MenuSceneTest, APressFromOutsideTheStripChangesNothing) {
  OpenMenu();
  ShowPanel(MenuScene::kLevelSelection);
  Prefs().lastSelectedLevel_Mode1 = 2;
  // The handler receives the pressed object and not a number. This one is no child of the strip
  // and so stands for no level, and both the saved index 2 and the panel must stay as they are.
  engine::FindObjectOfType<LevelSelectionListner>()->OnPress_LevelButton(engine::CreateGameObject("Stranger"));
  EXPECT_EQ(Prefs().lastSelectedLevel_Mode1, 2);
  EXPECT_EQ(Sequencer().curUiIndex, MenuScene::kLevelSelection);
}

// ------------------------------------------------------------------ the garage

TEST_F(MenuSceneTest, BuyingTakesThePriceWhenThereAreEnoughCoinsAndOffersTheStoreOtherwise) {
  // The whole test turns on index 1, the first vehicle after the starting one, so the garage needs
  // at least two.
  ASSERT_GE(GarageVehicles::Count(), 2);
  const int price = GarageVehicles::ForIndex(1)->cost;
  // The price comes from the garage, and the cases sit around it: exactly enough leaves 0 coins, 7
  // more leaves 7, and 1 less buys nothing and takes nothing.
  const struct {
    int coins;
    bool bought;
  } cases[] = {{price, true}, {price + 7, true}, {price - 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    // Opening the menu again is what gives the next case a locked vehicle 1, because the case
    // before may have bought it.
    OpenMenu();
    Prefs().SetGoldCoins(c.coins);
    ShowPanel(MenuScene::kGarage);
    // The garage opens at vehicle 0, which is owned, so one step forward shows the vehicle to be
    // bought.
    Press("OnPress_Next");
    auto* garage = engine::FindObjectOfType<VehicleSelectionListner>();
    EXPECT_TRUE(garage->getTryRewardedBtn->activeSelf() == (c.coins < price))
        << "the try offer is for what one cannot afford";
    Press("OnPress_UnlockVehicle");
    EXPECT_EQ(Prefs().goldCoins, c.bought ? c.coins - price : c.coins);
    EXPECT_EQ(static_cast<bool>(Prefs().vehiclesUnlocked[1]), c.bought);
    EXPECT_EQ(Count("UI/LowCoinVehicleBuy"), c.bought ? 0 : 1);
    EXPECT_EQ(Prefs().lastSelectedVehicle, 0) << "buying does not select";
    // Once bought, the price button gives way to select and play on the same screen, without
    // browsing away and back. Only the press on select writes the vehicle to the save.
    if (c.bought) {
      EXPECT_TRUE(garage->select->activeSelf());
      EXPECT_TRUE(garage->play->activeSelf());
      EXPECT_FALSE(garage->unlockVehicle->activeSelf());
      Press("OnPress_Select");
      EXPECT_EQ(Prefs().lastSelectedVehicle, 1) << "select keeps the shown, owned vehicle";
      EXPECT_EQ(Prefs().lastSelectedGameMode, 1);
    }
  }
}

TEST_F(MenuSceneTest, BrowsingWrapsBothWaysAndTheDirectGarageHasNoPlay) {
  OpenMenu();
  CloseOverlays();
  Frames(1);
  Press("DirectShowShop");
  CloseOverlays();
  Frames(1);
  auto* garage = engine::FindObjectOfType<VehicleSelectionListner>();
  const int last = GarageVehicles::Count() - 1;
  EXPECT_TRUE(garage->select->activeSelf());
  EXPECT_FALSE(garage->play->activeSelf());
  // One step back from 0 wraps round to the last vehicle, and one step forward from there returns
  // to 0. Browsing changes what is shown and leaves the saved vehicle untouched.
  Press("OnPress_Prev");
  EXPECT_EQ(garage->curVehicleIndex, last);
  EXPECT_EQ(garage->vehicleName->text, GarageVehicles::ForIndex(last)->name);
  Press("OnPress_Next");
  EXPECT_EQ(garage->curVehicleIndex, 0);
  EXPECT_EQ(Prefs().lastSelectedVehicle, 0);
}

TEST_F(MenuSceneTest, TheTryCarUnlocksForOneLevelAndItsBoxPlaysTheTriedCar) {
  OpenMenu();
  Prefs().lastSelectedVehicle = 0;
  ShowPanel(MenuScene::kGarage);
  Press("OnPress_Next");
  auto* garage = engine::FindObjectOfType<VehicleSelectionListner>();
  // Calls the reward handler directly, as though the video had been watched. It must remember both
  // the vehicle in use before (0) and the one lent (1), besides unlocking the latter.
  garage->Reward_TryCarRecieved();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TryCarGarage"), 1);
  EXPECT_TRUE(Prefs().vehiclesUnlocked[1]);
  EXPECT_EQ(VehicleSelectionListner::GaragePrevious_curVehicleIndex, 0);
  EXPECT_EQ(VehicleSelectionListner::GarageUnlocked_curVehicleIndex, 1);
  EXPECT_FALSE(garage->getTryRewardedBtn->activeSelf());
  ASSERT_EQ(Count("UI/MessageTryCar"), 1);
  // The lent car becomes the selected one on this press and not when the reward arrives. The 8.1
  // seconds afterwards are just enough to outlast the fake loading.
  Press("OnPress_Okay");
  EXPECT_EQ(Prefs().lastSelectedVehicle, 1);
  EXPECT_EQ(Count("UI/MessageTryCar"), 0);
  EXPECT_EQ(Count("UI/FakeLoading"), 1);
  RunFor(8.1);
  EXPECT_EQ(Sequencer().curUiIndex, MenuScene::kLevelSelection);
}

// ------------------------------------------------------------------ the daily reward

class DailyRewardTest : public MenuSceneTest {
 protected:
  // Puts the due moment a second into the past so that the reward can be claimed. An overlay from
  // an earlier case is closed first, otherwise the search at the end could return the old one
  // instead of the new.
  DailyRewardListner* Open(int day) {
    Prefs().dailyRewardDay = day;
    Prefs().nextDailyRewardTime = Now() - TimeSpan::FromSeconds(1);
    CloseOverlays();
    Frames(1);
    GM().Instantiate_DailyReward();
    Frames(1);
    return engine::FindObjectOfType<DailyRewardListner>();
  }
};

TEST_F(DailyRewardTest, EachDayPaysItsCoinsAndTheSpecialDaysAVehicleWhileOneIsLocked) {
  OpenMenu();
  // Days count from zero. Days 3 and 7 give vehicle 1 while it is locked; when everything is
  // owned, day 3 pays 260 coins instead and day 7 pays nothing. After day 7 the count goes back to
  // 0.
  const struct {
    int day;
    bool allOwned;
    int coins;
    int vehicle;  // the vehicle given, or -1
    int nextDay;
  } cases[] = {{0, false, 50, -1, 1}, {1, false, 120, -1, 2}, {2, false, 200, -1, 3}, {3, false, 0, 1, 4},
               {3, true, 260, -1, 4}, {4, false, 400, -1, 5}, {5, false, 550, -1, 6}, {6, false, 750, -1, 7},
               {7, false, 0, 1, 0},   {7, true, 0, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.day) + (c.allOwned ? ", all owned" : ""));
    auto& owned = Prefs().vehiclesUnlocked;
    owned.assign(owned.size(), c.allOwned);
    // Vehicle 0 is owned in both kinds of case, so a locked garage here means everything but the
    // starting car.
    owned[0] = true;
    Prefs().SetGoldCoins(0);
    // Fixes which vehicle the special days give, so the table can name it.
    Prefs().dynamicDailyRewardItemNumber1 = 1;
    DailyRewardListner* d = Open(c.day);
    ASSERT_TRUE(d->claimBtn->activeSelf());
    Press("OnPress_Claim");
    EXPECT_EQ(Prefs().goldCoins, c.coins);
    if (c.vehicle >= 0) {
      EXPECT_TRUE(Prefs().vehiclesUnlocked[static_cast<std::size_t>(c.vehicle)]);
    }
    if (c.vehicle < 0 && !c.allOwned) {
      EXPECT_FALSE(Prefs().vehiclesUnlocked[1]);
    }
    EXPECT_EQ(Prefs().dailyRewardDay, c.nextDay);
    if (c.nextDay == 0) {
      EXPECT_EQ(Prefs().dynamicDailyRewardItemNumber1, -1) << "the cycle forgets its vehicle";
    }
    // The next reward counts a full day from the claim itself and not from the old due moment,
    // which lay before it. The comparison is exact to the tick, so no frame may run between the
    // press and this line.
    EXPECT_EQ(Prefs().nextDailyRewardTime.Ticks(), (Now() + TimeSpan::FromDays(1)).Ticks());
    EXPECT_FALSE(d->claimBtn->activeSelf());
    // With the clock standing still the span is exactly a day, so the next-day offer waits for the
    // next visit; after days 6 and 7 it is never offered.
    if (c.day >= 6) {
      EXPECT_FALSE(d->nextDayRewardVideoBtn->activeSelf());
    }
  }
}

TEST_F(DailyRewardTest, TheNextDayOfferShowsOnALaterVisitUpToTheSixthDay) {
  OpenMenu();
  // Index 5 is the sixth day and the last on which the offer appears. Indices 6 and 7 must go
  // without it although the wait is the same.
  const struct {
    int day;
    bool offered;
  } cases[] = {{0, true}, {5, true}, {6, false}, {7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    CloseOverlays();
    Frames(1);
    Prefs().dailyRewardDay = c.day;
    // Twenty hours ahead means that today's reward is taken and less than a full day is left, so
    // the screen opens with no claim button but can be closed.
    Prefs().nextDailyRewardTime = Now() + TimeSpan::FromHours(20);
    GM().Instantiate_DailyReward();
    Frames(1);
    auto* d = engine::FindObjectOfType<DailyRewardListner>();
    EXPECT_FALSE(d->claimBtn->activeSelf());
    EXPECT_TRUE(d->closeBtn->activeSelf());
    EXPECT_EQ(d->nextDayRewardVideoBtn->activeSelf(), c.offered);
  }
}

TEST_F(DailyRewardTest, TheTilesShowTheirStateAndTheRowScrollsFromTheSixthDay) {
  OpenMenu();
  // Up to index 4 the row stays put. From then on it moves 367 units a day: 5 * 367 = 1835 and 6 *
  // 367 = 2202.
  const struct {
    int day;
    float x;
  } cases[] = {{0, 0}, {4, 0}, {5, -1835}, {6, -2202}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    DailyRewardListner* d = Open(c.day);
    EXPECT_EQ(d->buttonsParent->transform().localPosition().x, c.x);
    ASSERT_EQ(d->rewardButtons.size(), 7u);
    for (int i = 0; i < 7; ++i) {
      const auto* tile = d->rewardButtons[static_cast<std::size_t>(i)];
      // Position relative to the current day decides the label. On day 5 tiles 0 to 4 read
      // Claimed, tile 5 reads Claim and tile 6 reads Locked.
      EXPECT_EQ(tile->statusTxt->text, i < c.day ? "Claimed" : i == c.day ? "Claim" : "Locked");
      EXPECT_EQ(tile->coinsTxt->text,
                std::to_string(DailyRewardListner::dailyReward[static_cast<std::size_t>(i)]) + "Coins");
    }
  }
  // Closed as an overlay, not moved on as a panel.
  Press("OnPress_Claim");
  Press("OnPress_Close");
  Frames(1);
  EXPECT_EQ(Count("UI/DailyReward"), 0);
  EXPECT_EQ(Sequencer().curUiIndex, 0);
}

// ------------------------------------------------------------------ country and sky

TEST_F(MenuSceneTest, AChoiceOutsideTheRangeKeepsThePreviousOneAndOnlyRedrawsTheHighlights) {
  OpenMenu();
  ShowPanel(MenuScene::kCountry);
  // Press counts the matching buttons from one, while the handler takes an index from zero: the
  // eighth button stores 7. The direct calls below therefore use 20 and -1, the first values
  // outside 0 to 19.
  Press("OnPress_Select", 8);
  EXPECT_EQ(MenuChoices::count_no, 7);
  auto* country = engine::FindObjectOfType<CountrySelectionListner>();
  country->OnPress_Select(20);
  country->OnPress_Select(-1);
  EXPECT_EQ(MenuChoices::count_no, 7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(country->Btns_Outline[static_cast<std::size_t>(i)]->activeSelf(), i == 7);

  Press("OnPress_Next");
  ASSERT_EQ(Sequencer().curUiIndex, MenuScene::kEnvironment);
  auto* sky = engine::FindObjectOfType<EnvironmentSelectionListner>();
  // The sky has five choices, so index 5 is the first one out of range, whereas the fifth button a
  // few lines below stores the valid index 4.
  sky->OnPress_Select(5);
  EXPECT_EQ(MenuChoices::envir_no, 0);
  Press("OnPress_Select", 5);
  EXPECT_EQ(MenuChoices::envir_no, 4);
  Press("OnPress_Next");
  // 7.9 seconds and then 0.2 more bracket the eight seconds of fake loading. The panel may change
  // only at its end, and the loading overlay must be gone by then.
  RunFor(7.9);
  EXPECT_EQ(Sequencer().curUiIndex, MenuScene::kEnvironment) << "8 s of fake loading first";
  RunFor(0.2);
  EXPECT_EQ(Sequencer().curUiIndex, MenuScene::kGarage);
  EXPECT_EQ(Count("UI/FakeLoading"), 0);
}

TEST_F(MenuSceneTest, AFlagShowsTheChosenCountryAndKeepsItsPictureForOneOutOfRange) {
  const struct {
    int country;
    const char* picture;
  } cases[] = {{0, "flags/USFlag"}, {4, "flags/irag"}, {19, "flags/f19"}, {20, "as laid out"}, {-1, "as laid out"}};
  Boot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    // The choice is set before the component is added, because the flag picks its picture as it
    // starts. Index 19 is the last valid country, and 20 and -1 lie just outside on either side.
    MenuChoices::count_no = c.country;
    engine::GameObject* flag = engine::CreateGameObject("Flag");
    engine::GameObject* cloth = engine::CreateGameObject("Cloth", &flag->transform());
    // The renderer sits on a child and the handler goes on the parent, so the handler has to find
    // the cloth below itself. The texture given here is a marker that shows whether it was
    // replaced.
    auto* renderer = cloth->AddComponent<engine::MeshRenderer>();
    renderer->material().texture = "as laid out";
    flag->AddComponent<FlagChangeHandler>();
    Frames(1);
    EXPECT_EQ(renderer->material().texture, c.picture);
    engine::Destroy(flag);
  }
}
