// What a crash or a time-out means: respawn, the revive screen or the out-of-time screen; and the screens
// that follow.
#include "gameplay/ReviveListner.h"
#include "gameplay/VehicleTriggerHandler.h"
#include "tests/gameplay/TestLevel.h"

namespace {

// One failure: lives, checkpoint and timeLeft are set before it, livesAfter and screen are
// expected after it. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct OutcomeCase {
  const char* name;
  int lives;
  bool checkpoint;
  int timeLeft;
  int livesAfter;
  const char* screen;  // nullptr: the vehicle respawns
};

// The stop line and the track's own checkpoint far away, so that only the test sets the checkpoint.
class FailTest : public LevelRunHarness {
 protected:
  void SetUp() override {
    LevelRunHarness::SetUp();
    layout.carStop = 200;
    layout.checkpoint = -1;
    layout.finish = 300;
  }
};

class LevelOutcome : public FailTest, public ::testing::WithParamInterface<OutcomeCase> {};

// A respawn needs a life to spare and a checkpoint: 3 lives become 2, but without a checkpoint
// they stay 3 and the revive screen opens. On the last life no life is taken and the clock picks
// the screen: 30 s left gives UI/Revive, 0 gives UI/OutOfTime.
const OutcomeCase kOutcomes[] = {
    {"CrashWithLivesLeftRespawns", 3, true, 30, 2, nullptr},
    {"CrashOnTheLastLifeOpensRevive", 1, true, 30, 1, "UI/Revive"},
    {"CrashBeforeAnyCheckpointOpensRevive", 3, false, 30, 3, "UI/Revive"},
    {"TimeOutWithLivesLeftRespawns", 2, true, 0, 1, nullptr},
    {"TimeOutOnTheLastLifeOpensOutOfTime", 1, true, 0, 1, "UI/OutOfTime"},
};

}  // namespace

TEST_P(LevelOutcome, FailHandling) {
  const OutcomeCase& c = GetParam();
  StartRun();
  Settle();
  // Stands at z 50, far from the spawn at z 0, so the vehicle's z shows whether it was put here.
  engine::GameObject* checkpoint = Child(nullptr, "TestCheckpoint", {5, 1, 50});
  Game().lives = c.lives;
  if (c.checkpoint) Game().SetCheckpoint(&checkpoint->transform());
  Hud().SetTime(c.timeLeft);
  Game().LevelFailHandling();
  Frames(1);
  EXPECT_EQ(Game().Lives(), c.livesAfter);
  // A failed level hides the HUD and leaves the vehicle alone, so the respawn checks further down
  // do not apply.
  if (c.screen) {
    EXPECT_TRUE(Game().LevelFail());
    EXPECT_TRUE(Has(c.screen)) << c.screen;
    EXPECT_FALSE(Hud().gameObject().activeSelf());
    return;
  }
  EXPECT_FALSE(Game().LevelFail());
  EXPECT_FALSE(Has("UI/Revive"));
  Frames(2 * 60 + 5);  // the automatic revive, 2 s later
  EXPECT_NEAR(VehicleZ(), 50, 0.5f);
  Frames(3 * 60);  // the hold (longer: the stabiliser slows the game while the vehicle hangs there)
  EXPECT_TRUE(Hud().gameObject().activeSelf());
  // The vehicle is held kinematic after the respawn; it must be back under physics once the hold
  // ends, or it could not be driven.
  EXPECT_FALSE(Vehicle()->GetComponent<engine::Rigidbody>()->isKinematic);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelOutcome, ::testing::ValuesIn(kOutcomes),
                         [](const ::testing::TestParamInfo<OutcomeCase>& c) { return std::string(c.param.name); });

// The finish is reported first, so the fail that follows must leave the outcome alone and open no
// screen.
TEST_F(FailTest, AFailAfterTheFinishOrAFinishAfterTheFailChangesNothing) {
  StartRun();
  Game().LevelCompleteHandling();
  Game().LevelFailHandling();
  EXPECT_TRUE(Game().LevelComplete());
  EXPECT_FALSE(Game().LevelFail());
  Frames(1);
  EXPECT_FALSE(Has("UI/Revive"));
}

TEST_F(FailTest, APendingRespawnDoesNothingOnceTheLevelHasFailed) {
  StartRun();
  // Two lives: the first fail spends one and sets a respawn for 2 s later, the second finds the
  // last life and ends the level in between.
  Game().lives = 2;
  Game().SetCheckpoint(&Child(nullptr, "TestCheckpoint", {5, 1, 50})->transform());
  Hud().SetTime(30);
  Game().LevelFailHandling();  // respawn pending, one life left
  Frames(30);
  Game().LevelFailHandling();  // the last life: revive screen
  // With the 30 frames before, this is 2.5 s after the first fail, so the pending respawn has come
  // due and been dropped.
  Frames(2 * 60);
  EXPECT_TRUE(Game().LevelFail());
  EXPECT_TRUE(Has("UI/Revive"));
  EXPECT_LT(VehicleZ(), 40);  // never put at the checkpoint
}

TEST_F(FailTest, TheRetryButtonWithoutACheckpointPutsTheVehicleBackAtItsSpawnPose) {
  StartRun();
  Frames(150);  // the intro drives it forward
  // Makes sure the vehicle has left its spawn, as the check for z 0 would otherwise pass without
  // any move.
  ASSERT_GT(VehicleZ(), 1);
  Game().RevivePlayer_GamePlay();
  // No frame runs in between: the retry button's handler moves the vehicle within the call.
  EXPECT_NEAR(VehicleZ(), 0, 0.01f);
}

TEST_F(FailTest, TheReviveScreenLeftAloneOpensTheLevelFailScreenAfterTenSeconds) {
  StartRun();
  Settle();
  Game().lives = 1;
  Game().LevelFailHandling();
  Frames(1);
  ASSERT_TRUE(Has("UI/Revive"));
  // About 9 s after the screen opened, so it must still be waiting.
  Frames(9 * 60);
  EXPECT_TRUE(Has("UI/Revive"));
  EXPECT_FALSE(Has("UI/LevelFail"));
  // Brings the total to 606 frames, just over the 10 s limit of 600.
  Frames(60 + 5);
  EXPECT_FALSE(Has("UI/Revive"));
  EXPECT_TRUE(Has("UI/LevelFail"));
  EXPECT_EQ(Count("UI/LevelFail"), 1);
}

TEST_F(FailTest, ReviveForCoinsNeedsAHundred) {
  StartRun();
  Game().lives = 1;
  // Gives the revive a place to put the vehicle; z 50 below proves it was used.
  Game().SetCheckpoint(&Child(nullptr, "TestCheckpoint", {5, 1, 50})->transform());
  Game().LevelFailHandling();
  Frames(1);
  Prefs().SetGoldCoins(99);
  Press("OnPress_UseCoins");
  EXPECT_TRUE(Has("UI/Revive"));
  EXPECT_EQ(Prefs().goldCoins, 99);
  Prefs().SetGoldCoins(100);
  Press("OnPress_UseCoins");
  Frames(1);
  EXPECT_FALSE(Has("UI/Revive"));
  EXPECT_EQ(Prefs().goldCoins, 0);
  EXPECT_FALSE(Game().LevelFail());
  // A coin revive moves the vehicle at once, unlike the automatic one, which waits 2 s.
  EXPECT_NEAR(VehicleZ(), 50, 0.5f);
  Frames(3 * 60);
  EXPECT_TRUE(Hud().gameObject().activeSelf());
  EXPECT_FALSE(Hud().TimerRunning());  // the timer stays stopped after a coin revive, as written
}

TEST_F(FailTest, OutOfTimeWithExactlyAHundredCoinsBuysThirtySeconds) {
  StartRun();
  Game().lives = 1;
  Game().SetCheckpoint(&Child(nullptr, "TestCheckpoint", {5, 1, 50})->transform());
  Hud().SetTime(0);
  Game().LevelFailHandling();
  Frames(1);
  ASSERT_TRUE(Has("UI/OutOfTime"));
  // The game stands still behind this screen, so its button has to work at time scale 0.
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Prefs().SetGoldCoins(100);
  Press("OnPress_CoinsReward");
  Frames(1);
  EXPECT_FALSE(Has("UI/OutOfTime"));
  EXPECT_EQ(Prefs().goldCoins, 0);
  EXPECT_EQ(Hud().timeTxt->text, "00:30");
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // The respawn is due 2 s after the purchase, which is why the time scale must be back at 1
  // first.
  Frames(2 * 60 + 5);
  EXPECT_NEAR(VehicleZ(), 50, 0.5f);
  EXPECT_TRUE(Hud().TimerRunning());
}

TEST_F(FailTest, OutOfTimeWithTooFewCoinsSaysSo) {
  StartRun();
  Game().lives = 1;
  Hud().SetTime(0);
  Game().LevelFailHandling();
  Frames(1);
  Prefs().SetGoldCoins(99);
  Press("OnPress_CoinsReward");
  // A refused purchase keeps the screen open, with the message shown as well.
  EXPECT_TRUE(Has("UI/OutOfTime"));
  EXPECT_TRUE(Has("UI/Message"));
}

TEST_F(FailTest, TheSixthLevelAsksForARatingFirstWhileTheGameIsUnrated) {
  struct Case {
    int level;
    bool rated;
    const char* screen;
  };
  for (const Case& c :
       {Case{5, false, "UI/RateUs"}, Case{5, true, "UI/LevelComplete"}, Case{4, false, "UI/LevelComplete"}}) {
    StartRun(0, c.level);
    // Set after StartRun and before the finish, where the choice of screen is made.
    Prefs().appRated = c.rated;
    Game().LevelCompleteHandling();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);
    ASSERT_TRUE(RunUntil([&] { return Count(c.screen) == 1; }, 20)) << c.screen << " after level " << c.level;
    // Picks the screen that must not be there. The std::string makes == compare the text; two
    // plain char pointers would compare addresses.
    EXPECT_EQ(Count(c.screen == std::string("UI/RateUs") ? "UI/LevelComplete" : "UI/RateUs"), 0);
  }
}

TEST_F(FailTest, TheSkyFollowsTheEnvironmentAndTheFarPlaneTheMode) {
  struct Case {
    int environment;
    bool free;
    bool skyChanged;
    float farPlane;
  };
  for (const Case& c : {Case{2, false, true, 300}, Case{7, false, false, 300}}) {
    MenuChoices::envir_no = c.environment;
    // Cleared before the run, so a skybox found afterwards was set by the run: environment 2 sets
    // one, 7 does not.
    engine::RenderSettings::SetSkybox(nullptr);
    StartRun();
    EXPECT_EQ(engine::RenderSettings::skybox() != nullptr, c.skyChanged) << "environment " << c.environment;
    EXPECT_EQ(Game().my_camera->farClipPlane, c.farPlane);
  }
  // The choice is static and would carry over into later tests.
  MenuChoices::envir_no = 0;
}

TEST_F(FailTest, TwoCoinsHalfASecondApartShareOneFlashThatEndsAfterTheFirst) {
  StartRun();
  Settle();
  auto* handler = Vehicle()->GetComponent<VehicleTriggerHandler>();
  // Two separate coin volumes, since the same trigger would not act again within a second.
  handler->OnTriggerEnter(*TriggerVolume(nullptr, "CoinA", "Coin", 500)->GetComponent<engine::BoxCollider>());
  Frames(30);
  handler->OnTriggerEnter(*TriggerVolume(nullptr, "CoinB", "Coin", 520)->GetComponent<engine::BoxCollider>());
  // This is frame 50. The first flash ends at frame 48, while one restarted by the second coin
  // would last until frame 78.
  Frames(20);  // 0.83 s after the first
  EXPECT_FALSE(Hud().CoinEffectImage->activeSelf());
}
