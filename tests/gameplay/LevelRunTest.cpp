// One level run on a hand-built level, driven through the HUD's buttons.
#include "app/Printers.h"
#include "gameplay/CountdownHandler.h"
#include "tests/gameplay/TestLevel.h"

TEST_F(LevelRunHarness, TheIntroRollsIntoTheStopLineAndTheCountdownLetsTheDriverGoToTheResult) {
  StartRun(0, 2);
  ASSERT_NE(Vehicle(), nullptr);
  EXPECT_EQ(Game().Lives(), 2);
  EXPECT_EQ(Hud().timeTxt->text, "01:00");
  // Level index 2 presses gas by itself until the stop line holds the vehicle.
  ASSERT_TRUE(RunUntil([&] { return Game().Checkpoint() != nullptr; }, 15)) << "z " << VehicleZ();
  EXPECT_EQ(HUDListner::gasInput, 0);
  EXPECT_EQ(HUDListner::handbrakeInput, 10);
  EXPECT_FALSE(Hud().carControlsPanel->activeSelf());
  EXPECT_FALSE(Hud().TimerRunning());
  // Four entries a second apart; the last lets go.
  ASSERT_TRUE(RunUntil([&] { return Hud().TimerRunning(); }, 5));
  EXPECT_EQ(HUDListner::handbrakeInput, 0);
  EXPECT_TRUE(Hud().carControlsPanel->activeSelf());
  const int coins = Prefs().goldCoins;
  Hold("OnPress_Gas");
  ASSERT_TRUE(RunUntil([&] { return Game().LevelComplete(); }, 40)) << "z " << VehicleZ();
  EXPECT_EQ(Prefs().goldCoins, coins + 20);  // the coin on the way
  Release("OnPress_Gas");
  ASSERT_TRUE(RunUntil([&] { return Has("UI/LevelComplete"); }, 30));
  Frames(2);
  // Two lives left: five stars, 1780 to 2298 coins, the next level open.
  EXPECT_EQ(Prefs().levelsStars_Mode1[2], 5);
  EXPECT_GE(Prefs().goldCoins, coins + 20 + 1780);
  EXPECT_LE(Prefs().goldCoins, coins + 20 + 2298);
  EXPECT_TRUE(Prefs().levelsUnlocked_Mode1[3]);
}

TEST_F(LevelRunHarness, TheRunnerPrintsTheLevelAndTheHud) {
  EXPECT_TRUE(app::Print({"level", {}, ""}).is_null());
  StartRun(0, 2);
  const nlohmann::json level = app::Print({"level", {}, ""});
  EXPECT_EQ(level["mode"], 0);
  EXPECT_EQ(level["level"], 2);
  EXPECT_EQ(level["free"], false);
  EXPECT_EQ(level["lives"], 2);
  EXPECT_EQ(level["time"], 60);
  EXPECT_EQ(level["timerRunning"], false);
  EXPECT_TRUE(level["checkpoint"].is_null());
  EXPECT_EQ(level["complete"], false);
  EXPECT_EQ(level["failed"], false);
  const nlohmann::json hud = app::Print({"hud", {}, ""});
  EXPECT_EQ(hud["time"], "01:00");
  EXPECT_EQ(hud["lives"], "2");
  EXPECT_EQ(hud["totalLives"], "2");
  EXPECT_EQ(hud["coins"], std::to_string(Prefs().goldCoins));
  EXPECT_TRUE(hud["boost"].is_number());
  ASSERT_TRUE(RunUntil([&] { return Game().Checkpoint() != nullptr; }, 15));
  EXPECT_EQ(app::Print({"level", {"checkpoint"}, ""}), "CarStop");
}

TEST_F(LevelRunHarness, ACrashWithALifeLeftRespawnsAtTheCheckpointAndTheNextOneEndsInTheFailScreen) {
  layout.fail = 100;
  StartRun(0, 2);
  ASSERT_TRUE(RunUntil([&] { return Hud().TimerRunning(); }, 20));
  Hold("OnPress_Gas");
  ASSERT_TRUE(RunUntil([&] { return Game().Lives() == 1; }, 30)) << "z " << VehicleZ();
  EXPECT_EQ(Game().Checkpoint()->gameObject().name, "Checkpoint1");
  ASSERT_TRUE(RunUntil([&] { return std::abs(VehicleZ() - 60) < 0.5f; }, 4));  // back at the checkpoint
  // Still holding gas: once the hold ends it drives into the fail zone again, on its last life.
  ASSERT_TRUE(RunUntil([&] { return Has("UI/Revive"); }, 30)) << "z " << VehicleZ();
  Release("OnPress_Gas");
  EXPECT_EQ(Game().Lives(), 1);
  EXPECT_TRUE(Game().LevelFail());
  const int coins = Prefs().goldCoins;
  ASSERT_TRUE(RunUntil([&] { return Has("UI/LevelFail"); }, 12));
  Frames(2);
  EXPECT_GE(Prefs().goldCoins, coins + 310);
  EXPECT_LE(Prefs().goldCoins, coins + 618);
}

TEST_F(LevelRunHarness, StandingStillUntilTheTimerRunsOutOnTheLastLifeOpensOutOfTimeAndCoinsBuyThirtySeconds) {
  layout.time = 5;
  layout.lives = 1;
  StartRun(0, 2);
  ASSERT_TRUE(RunUntil([&] { return Hud().TimerRunning(); }, 20));
  ASSERT_TRUE(RunUntil([&] { return Has("UI/OutOfTime"); }, 8));
  EXPECT_EQ(Hud().timeTxt->text, "00:00");
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Prefs().SetGoldCoins(150);
  Press("OnPress_CoinsReward");
  Frames(1);
  EXPECT_EQ(Prefs().goldCoins, 50);
  EXPECT_EQ(Hud().timeTxt->text, "00:30");
  // It counts again once the respawned vehicle has landed (the stabiliser slows the game while it hangs).
  EXPECT_TRUE(RunUntil([&] { return Hud().timeTxt->text == "00:29"; }, 8));
  EXPECT_FALSE(Game().LevelFail());
}

// The speedometer's needle stands at the start of its dial at a standstill and follows the speed the
// HUD shows as the vehicle drives (240 km/h at the dial's end).
TEST_F(LevelRunHarness, TheSpeedometerNeedleFollowsTheSpeed) {
  StartRun(0, 2);
  ASSERT_NE(Hud().speedNeedle, nullptr);
  ASSERT_TRUE(RunUntil([&] { return Hud().TimerRunning(); }, 20));
  Frames(1);
  EXPECT_NEAR(Hud().speedNeedle->fillAmount, 0, 0.01);
  Hold("OnPress_Gas");
  Frames(180);
  const float shown = std::stof(Hud().speedVal->text);
  EXPECT_GT(shown, 20);
  EXPECT_NEAR(Hud().speedNeedle->fillAmount, shown / 240, 0.003);
  Release("OnPress_Gas");
}
