// The two result screens: the reward table, stars, count-up, next-level unlock, consolation coins and the
// trial vehicle's take-back.
#include "core/GameplayHooks.h"
#include "core/MenuChoices.h"
#include "platform/PlayerPrefs.h"
#include "results/LevelCompleteListner.h"
#include "results/LevelFailListner.h"
#include "results/ResultScreens.h"
#include "results/TrialRecord.h"
#include "support/GameHarness.h"

namespace {

// A running level as the result screens see it: only its lives.
class FakeRun : public GameplayHooks {
 public:
  void AssignStartCinematicCamera(engine::GameObject*) override {}
  void GasForCarStartAnimation() override {}
  engine::Transform* VehicleSpawnPoint() override { return nullptr; }
  void ClearStartAnimationSkipped() override {}
  // The value is read on each call, so a test can change `run->lives` after SetUp and before it
  // opens a screen.
  int RunLives() const override { return lives; }
  // Two lives is the best row of the reward table, so a test that leaves this alone gets the
  // five-star payout.
  int lives = 2;
};

// Fixture for both screens: SetUp boots the game and hands it a FakeRun, Select puts the player on
// a level, and OpenComplete or OpenFail shows the screen. Payout, stars and unlocks are already
// done when the Open call returns, so a test must set its preferences and lives first.
class ResultTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    RegisterResultScreens();
    // The trial record is static and outlives a single test, so it is cleared before Boot.
    // Otherwise a vehicle lent in one test could be taken back in the next.
    TrialRecord::Forget();
    Boot();
    run = engine::CreateGameObject("Run")->AddComponent<FakeRun>();
    Toolbox::Set_GameplayHooks(run);
  }
  // Plays level `level` of `mode` as the furthest one reached (`unlockedUpTo`).
  void Select(int mode, int level, int unlockedUpTo) {
    // Mode 0 works on the `_Mode1` fields and other modes on the `_Mode2` ones: the mode value
    // counts from zero, the names from one.
    Prefs().lastSelectedGameMode = mode;
    (mode == 0 ? Prefs().lastSelectedLevel_Mode1 : Prefs().lastSelectedLevel_Mode2) = level;
    auto& unlocked = Unlocked(mode);
    // This writes every entry, locks as well as unlocks, so a second Select leaves nothing over
    // from the first. With `unlockedUpTo` 9, indices 0 to 9 are open, which is ten levels.
    for (std::size_t i = 0; i < unlocked.size(); ++i) unlocked[i] = static_cast<int>(i) <= unlockedUpTo;
  }
  std::vector<bool>& Unlocked(int mode) {
    return mode == 0 ? Prefs().levelsUnlocked_Mode1 : Prefs().levelsUnlocked_Mode2;
  }
  LevelCompleteListner* OpenComplete() {
    GM().InstantiateUI_LevelComplete();
    // One frame runs before the lookup, so the callers see a screen that has started and has paid
    // its reward.
    Frames(1);
    engine::GameObject* o = Instance("UI/LevelComplete");
    return o ? o->GetComponent<LevelCompleteListner>() : nullptr;
  }
  LevelFailListner* OpenFail() {
    GM().InstantiateUI_LevelFail();
    Frames(1);
    engine::GameObject* o = Instance("UI/LevelFail");
    return o ? o->GetComponent<LevelFailListner>() : nullptr;
  }
  int VisibleStars(LevelCompleteListner& s) {
    int n = 0;
    for (engine::GameObject* star : s.Stars) n += star->activeSelf() ? 1 : 0;
    return n;
  }
  FakeRun* run = nullptr;
};

struct RewardCase {
  int lives, mode, stars, timeMin, timeMax, stuntsMin, stuntsMax;
};

}  // namespace

// The two modes share their numbers except with no lives left, where `timeMax` is 1200 in mode 0
// and 1600 in mode 1. Lives or modes outside the table give an empty result, not a zero reward.
TEST(RewardTable, GradesTwoOneAndZeroLivesLeftAndNothingElse) {
  const RewardCase cases[] = {
      {2, 0, 5, 1600, 2000, 180, 300}, {1, 0, 3, 1300, 1500, 110, 170}, {0, 0, 1, 800, 1200, 50, 100},
      {2, 1, 5, 1600, 2000, 180, 300}, {1, 1, 3, 1300, 1500, 110, 170}, {0, 1, 1, 800, 1600, 50, 100},
  };
  for (const RewardCase& c : cases) {
    const auto r = RewardFor(c.lives, c.mode);
    // This has to be an ASSERT, since the lines below dereference the result.
    ASSERT_TRUE(r) << c.lives << " lives, mode " << c.mode;
    EXPECT_EQ(r->stars, c.stars);
    EXPECT_EQ(r->timeMin, c.timeMin);
    EXPECT_EQ(r->timeMax, c.timeMax);
    EXPECT_EQ(r->stuntsMin, c.stuntsMin);
    EXPECT_EQ(r->stuntsMax, c.stuntsMax);
  }
  EXPECT_FALSE(RewardFor(3, 0));
  EXPECT_FALSE(RewardFor(-1, 0));
  EXPECT_FALSE(RewardFor(2, 2));
}

TEST_F(ResultTest, TwoLivesLeftShowFiveStarsAFifthOfASecondApartAndPayAtOnce) {
  Select(0, 4, 4);
  // Starting from zero makes the balance equal to the payout, which the checks below rely on.
  Prefs().SetGoldCoins(0);
  LevelCompleteListner* s = OpenComplete();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->star_count, 5);
  EXPECT_EQ(Prefs().levelsStars_Mode1[4], 5);
  // The lowest payout is 1600 + 180 = 1780. The highest is 1999 + 299 = 2298, because the upper
  // bounds 2000 and 300 are themselves not reached.
  EXPECT_GE(Prefs().goldCoins, 1780);
  EXPECT_LE(Prefs().goldCoins, 2298);
  EXPECT_EQ(Prefs().goldCoins, s->totalCoins);
  EXPECT_EQ(s->doubleRewardCoinsTxt->text, std::to_string(2 * s->totalCoins));
  std::vector<int> stars;
  // The first sample comes one frame after opening and the others follow 12 frames apart. Star one
  // appears in sample 5, about a second in, and star five in sample 9, about 1.8 s in.
  for (int i = 0; i < 10; ++i) {
    stars.push_back(VisibleStars(*s));
    Frames(12);  // 0.2 s
  }
  EXPECT_EQ(stars, (std::vector<int>{0, 0, 0, 0, 0, 1, 2, 3, 4, 5}));
  // The count-up ends at or past each target, with a growing step.
  Frames(120);
  // The step can carry the counter past its target, so this compares with "at least" and the label
  // is checked against the counter, not the total.
  EXPECT_GE(s->curtotalCoins, s->totalCoins);
  EXPECT_EQ(s->totalCoinsTxt->text, std::to_string(s->curtotalCoins));
  EXPECT_GT(s->coinIncVal, 8);
}

TEST_F(ResultTest, ThreeLivesLeftEarnNothingAndADoubleRewardPaysNothing) {
  // Three lives has no row in the reward table, so the screen opens without a reward and must
  // leave the stored stars and coins as they were.
  run->lives = 3;
  Select(0, 4, 4);
  Prefs().levelsStars_Mode1[4] = 3;
  Prefs().SetGoldCoins(50);
  LevelCompleteListner* s = OpenComplete();
  // Four seconds is well past the 1.8 s or so in which five stars would have appeared.
  Frames(4 * 60);
  EXPECT_EQ(VisibleStars(*s), 0);
  EXPECT_EQ(Prefs().levelsStars_Mode1[4], 3);
  EXPECT_EQ(Prefs().goldCoins, 50);
  EXPECT_EQ(s->curtotalCoins, 0);
  EXPECT_TRUE(s->doubleRewardBtn->activeSelf());
  s->Reward_2XCoins();
  EXPECT_EQ(Prefs().goldCoins, 50);
}

TEST_F(ResultTest, AReplayWithFewerLivesReplacesTheStoredStars) {
  run->lives = 0;
  Select(1, 2, 6);
  // The stored five stars are overwritten with one: the screen keeps the latest result, not the
  // best.
  Prefs().levelsStars_Mode2[2] = 5;
  OpenComplete();
  EXPECT_EQ(Prefs().levelsStars_Mode2[2], 1);
}

TEST_F(ResultTest, TheDoubleRewardPaysOnceMoreAndHidesItsButton) {
  Select(0, 0, 0);
  LevelCompleteListner* s = OpenComplete();
  // The balance already holds the first payment here, so the double reward must add `coinsReward`
  // exactly once on top.
  const int paid = Prefs().goldCoins;
  s->Reward_2XCoins();
  EXPECT_EQ(Prefs().goldCoins, paid + s->coinsReward);
  EXPECT_FALSE(s->doubleRewardBtn->activeSelf());
  Frames(1);
  EXPECT_EQ(Count("UI/Message2"), 1);
}

TEST_F(ResultTest, TheNextLevelOpensOnlyAfterTheFurthestLevelAndNotAfterTheLast) {
  struct Case {
    const char* name;
    int level, unlockedUpTo;
    int furthestAfter;  // the last unlocked level afterwards
    bool twoButtons;
  };
  // Levels count from 0, so 19 is the last. Finishing 9 with 9 open unlocks 10, finishing 19 has
  // nothing to unlock and shows the two-button panel, and finishing 3 with 9 open changes nothing.
  const Case cases[] = {
      {"first", 0, 0, 1, false},
      {"middle", 9, 9, 10, false},
      {"last", 19, 19, 19, true},
      {"earlier", 3, 9, 9, false},
  };
  for (const Case& c : cases) {
    Select(0, c.level, c.unlockedUpTo);
    LevelCompleteListner* s = OpenComplete();
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(Prefs().Get_LastUnlockedLevelofCurrentGameMode(), c.furthestAfter) << c.name;
    EXPECT_EQ(s->panel_2Buttons->activeSelf(), c.twoButtons) << c.name;
    EXPECT_EQ(s->panel_3Buttons->activeSelf(), !c.twoButtons) << c.name;
    // The old screen is destroyed and given a frame to go, so the next lookup by name finds the
    // new case's screen.
    engine::Destroy(&s->gameObject());
    Frames(1);
  }
}

TEST_F(ResultTest, NextSelectsTheFollowingLevelAndLoadsTheGameplayScene) {
  Select(0, 4, 4);
  OpenComplete();
  Press("OnPress_Next");
  EXPECT_EQ(Prefs().lastSelectedLevel_Mode1, 5);
  EXPECT_EQ(ActiveScene(), 2);
}

TEST_F(ResultTest, EveryFailedRunPaysThreeHundredTenToSixHundredEighteen) {
  // The payout varies from run to run, so the bounds are tried twenty times, each from an empty
  // balance.
  for (int i = 0; i < 20; ++i) {
    Prefs().SetGoldCoins(0);
    LevelFailListner* s = OpenFail();
    ASSERT_NE(s, nullptr);
    EXPECT_GE(Prefs().goldCoins, 310);
    EXPECT_LE(Prefs().goldCoins, 618);
    Frames(1);
    EXPECT_EQ(s->totalCoinsTxt->text, std::to_string(Prefs().goldCoins));
    engine::Destroy(&s->gameObject());
    Frames(1);
  }
}

TEST_F(ResultTest, TheLevelSkipMovesOnButNotFromALevelAlreadyPassed) {
  Select(0, 3, 9);
  LevelFailListner* s = OpenFail();
  s->Reward_LevelSkipped();
  EXPECT_EQ(Prefs().lastSelectedLevel_Mode1, 3);
  EXPECT_EQ(ActiveScene(), 0);  // still where the test booted
  // The same screen is used again: the skip reads the selected level when it is called, not when
  // the screen opened. Level 9 is now the furthest one, so the skip unlocks and selects 10.
  Select(0, 9, 9);
  s->Reward_LevelSkipped();
  Frames(1);
  EXPECT_EQ(Prefs().lastSelectedLevel_Mode1, 10);
  EXPECT_TRUE(Prefs().levelsUnlocked_Mode1[10]);
  EXPECT_EQ(ActiveScene(), 2);
}

TEST_F(ResultTest, NextAfterAFailReplaysOnlyWithTheMegaOfferOrEveryCar) {
  LevelFailListner* s = OpenFail();
  s->OnPress_Next();
  Frames(1);
  EXPECT_EQ(ActiveScene(), 1);
  // Without the offer Next led to scene 1. With it, Next goes to scene 2, the one that the
  // level-complete screen's Next also loads.
  Prefs().megaOfferPurchased = true;
  s = OpenFail();
  s->OnPress_Next();
  Frames(1);
  EXPECT_EQ(ActiveScene(), 2);
}

TEST_F(ResultTest, ALentVehicleIsTakenBackByTheNextResultScreenEvenAfterARestart) {
  Prefs().vehiclesUnlocked.assign(27, false);
  Prefs().vehiclesUnlocked[0] = true;
  Prefs().lastSelectedVehicle = 0;
  // Lending does three things at once: it unlocks vehicle 5, selects it and sets the "TryCar"
  // flag. The result screen has to undo all three.
  TrialRecord::Lend(Prefs(), 5);
  EXPECT_TRUE(Prefs().vehiclesUnlocked[5]);
  EXPECT_EQ(Prefs().lastSelectedVehicle, 5);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TryCar"), 1);
  // The app restarts during the trial run: only the flag and the kept record are left.
  TrialRecord::RandomLockedCar = TrialRecord::Previois_curVehicleIndex = -1;
  OpenFail();
  EXPECT_FALSE(Prefs().vehiclesUnlocked[5]);
  EXPECT_EQ(Prefs().lastSelectedVehicle, 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TryCar"), 0);
}

TEST_F(ResultTest, ATrialFlagWithoutARecordIsDroppedAndLocksNothing) {
  Prefs().vehiclesUnlocked.assign(27, true);
  Prefs().lastSelectedVehicle = 4;
  // The flag is set by hand while SetUp has forgotten the record, so the screen cannot know which
  // vehicle was lent. It clears the flag and keeps its hands off the vehicles.
  engine::PlayerPrefs::SetInt("TryCar", 1);
  OpenComplete();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TryCar"), 0);
  EXPECT_EQ(std::count(Prefs().vehiclesUnlocked.begin(), Prefs().vehiclesUnlocked.end(), false), 0);
  EXPECT_EQ(Prefs().lastSelectedVehicle, 4);
}

TEST_F(ResultTest, WithNoLockedVehicleTheTrialIsNotOffered) {
  Prefs().vehiclesUnlocked.assign(27, true);
  EXPECT_FALSE(TrialRecord::SelectRandomLockedCar(Prefs()));
  LevelCompleteListner* s = OpenComplete();
  EXPECT_FALSE(s->tryCarRewardBtn->activeSelf());
  // With exactly one vehicle locked the random choice has a single outcome, so the test can name
  // it: 26, the last of 27.
  Prefs().vehiclesUnlocked[26] = false;
  EXPECT_EQ(TrialRecord::SelectRandomLockedCar(Prefs()), 26);
}
