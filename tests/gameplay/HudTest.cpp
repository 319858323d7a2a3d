// The HUD: timer, boost, the countdown, the skip button; and the trigger table's re-arm.
#include "gameplay/CountdownHandler.h"
#include "gameplay/VehicleTriggerHandler.h"
#include "tests/gameplay/TestLevel.h"

// StartTimer_Status(true) sets the clock going, yet it ticks only while the time scale is 1. A
// tick is therefore not simply a second of game time, and the two halves below separate the cases.
TEST_F(LevelRunHarness, TheTimerShowsMinutesAndSecondsAndCountsOnlyAtNormalSpeed) {
  layout.carStop = 200;  // no countdown to restart the timer meanwhile
  layout.finish = 300;
  StartRun();
  Settle();
  Frames(60);  // the stabiliser's last restore of the time scale, due 2.5 s after the landing, has run
  Hud().SetTime(75);
  EXPECT_EQ(Hud().timeTxt->text, "01:15");
  Hud().StartTimer_Status(true);
  engine::Time::SetTimeScale(0.4f);
  // At 60 frames a second, 3 * 60 / 0.4 is 450 frames: 7.5 s of real time or 3 s of game time. A
  // timer following either clock would have left 01:15 by now.
  Frames(3 * 60 / 0.4);
  EXPECT_EQ(Hud().timeTxt->text, "01:15");  // slow motion: a second passes, none is counted
  engine::Time::SetTimeScale(1);
  // One second at normal speed plus two frames of slack, enough for one tick and far too short for
  // a second one.
  Frames(60 + 2);
  EXPECT_EQ(Hud().timeTxt->text, "01:14");
}

// Boost drives the gas input as well as its own, so letting go of it has to know whether the gas
// pedal is still held.
TEST_F(LevelRunHarness, BoostWithoutGasDrivesAndReleasingItWithGasHeldKeepsTheGas) {
  StartRun();
  // Starts with the gas up, whatever the start of the run did to it, so that the 1 read below can
  // only come from the boost press.
  Hud().OnRelease_Gas();
  Hud().OnPress_NOS();
  EXPECT_EQ(HUDListner::gasInput, 1);
  EXPECT_EQ(HUDListner::nosInput, 1);
  Hud().OnRelease_NOS();
  EXPECT_EQ(HUDListner::gasInput, 0);
  // The same press and release with the pedal held first: clearing gasInput on every boost release
  // would fail here.
  Hud().OnPress_Gas();
  Hud().OnPress_NOS();
  Hud().OnRelease_NOS();
  EXPECT_EQ(HUDListner::gasInput, 1);
  EXPECT_EQ(HUDListner::nosInput, 0);
}

TEST_F(LevelRunHarness, BoostRestoresTheTimeScaleTheBoostPointerFroze) {
  StartRun();
  Hud().BoostPointerImage->SetActive(true);
  // Sets up by hand the state the boost pointer leaves: its image showing and game time almost
  // stopped. The boost press has to undo both.
  engine::Time::SetTimeScale(0.0001f);
  Hud().OnPress_NOS();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(Hud().BoostPointerImage->activeSelf());
}

TEST_F(LevelRunHarness, HidingTheHudLetsGoOfEveryInputAndStopsTheTimer) {
  StartRun();
  Hud().OnPress_Gas();
  Hud().OnPress_LeftSteer();
  Hud().StartTimer_Status(true);
  // No release is sent for gas or steering, so hiding the HUD has to clear the inputs itself. They
  // are static and would otherwise go on driving the vehicle.
  Game().HUD_Status(false);
  EXPECT_EQ(HUDListner::gasInput, 0);
  EXPECT_EQ(HUDListner::steerInput, 0);
  EXPECT_FALSE(Hud().TimerRunning());
  Game().HUD_Status(true);
  EXPECT_FALSE(Hud().TimerRunning());  // showing it again does not restart the timer
}

TEST_F(LevelRunHarness, TheCountdownShowsItsFourEntriesASecondApartAndThenGoes) {
  StartRun();
  Settle();
  Game().LevelStartWithTimer_Handling();
  auto* countdown = Game().countdownTimer->GetComponent<CountdownHandler>();
  ASSERT_EQ(countdown->countdownObj.size(), 4u);
  // The countdown destroys its own object at the end. The Ref then reads as null, while the plain
  // countdown pointer must not be used any more, hence the check before each look at the entries.
  engine::Ref<engine::GameObject> object(Game().countdownTimer);
  std::vector<int> shown;
  for (int second = 0; second < 5; ++second) {
    // Samples fall 2, 62, 122, 182 and 242 frames after the start, just behind each change of
    // entry, so a small shift in timing does not matter.
    Frames(second == 0 ? 2 : 60);
    // -1 stands for no visible entry and is also the result once the object is gone.
    int visible = -1;
    if (object)
      for (int i = 0; i < 4; ++i)
        if (countdown->countdownObj[static_cast<std::size_t>(i)]->activeSelf()) visible = i;
    shown.push_back(visible);
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, -1}));
  EXPECT_FALSE(object);  // the fifth call removed it
  EXPECT_TRUE(Hud().TimerRunning());
  EXPECT_TRUE(Hud().carControlsPanel->activeSelf());
}

TEST_F(LevelRunHarness, TheFirstTalsornLevelLeavesTheTimerToTheTutorial) {
  StartRun(1, 0);
  Prefs().tutorialShowed = false;
  Game().LevelStartWithTimer_Handling();
  // Five seconds is longer than the whole countdown, so a timer started by it would be running by
  // now.
  Frames(5 * 60);
  EXPECT_FALSE(Hud().TimerRunning());
  EXPECT_TRUE(Hud().carControlsPanel->activeSelf());
  ASSERT_TRUE(Hud().tutorialPanel->activeSelf());
  // The timer is checked before each press, which shows that only the third press closes the
  // tutorial and starts it.
  for (int step = 0; step < 3; ++step) {
    EXPECT_FALSE(Hud().TimerRunning());
    Press("OnPress_Okay");
  }
  EXPECT_FALSE(Hud().tutorialPanel->activeSelf());
  EXPECT_TRUE(Hud().TimerRunning());
}

TEST_F(LevelRunHarness, TheSkipButtonIsThereFromTheFourthLevelOn) {
  // Levels count from 0, so 3 is the fourth level; 2 and 3 stand on either side of the limit.
  for (const auto& [level, shown] : std::vector<std::pair<int, bool>>{{0, false}, {2, false}, {3, true}}) {
    StartRun(0, level);
    EXPECT_EQ(Hud().skipStartCinematicBtn->gameObject().activeSelf(), shown) << "level " << level;
  }
}

TEST_F(LevelRunHarness, ATriggerActsOnceASecondWhileAnotherActsAtOnce) {
  StartRun();
  auto* handler = Vehicle()->GetComponent<VehicleTriggerHandler>();
  engine::GameObject* padA = TriggerVolume(nullptr, "PadA", "Boost", 500);
  engine::GameObject* padB = TriggerVolume(nullptr, "PadB", "Boost", 520);
  auto* a = padA->GetComponent<engine::BoxCollider>();
  auto* b = padB->GetComponent<engine::BoxCollider>();
  // Calls the handler directly, without physics, and clears nosInput first, so that a 1 afterwards
  // can only come from this very call.
  auto enter = [&](engine::Collider* pad) {
    HUDListner::nosInput = 0;
    handler->OnTriggerEnter(*pad);
    return HUDListner::nosInput == 1;
  };
  EXPECT_TRUE(enter(a));
  Frames(30);
  EXPECT_FALSE(enter(a));  // the same pad within a second
  EXPECT_TRUE(enter(b));   // another pad at once
  // Only half a second has passed since A first acted, so the wait blocks a repeat of the latest
  // trigger and is not a separate clock for each pad.
  EXPECT_TRUE(enter(a));   // and that re-arms the first
  // 70 frames is about 1.17 s, safely past the one-second wait.
  Frames(70);
  EXPECT_TRUE(enter(b));
  EXPECT_FALSE(enter(b));
  Frames(70);
  EXPECT_TRUE(enter(b));  // a second later it acts again
}

TEST_F(LevelRunHarness, TheStopLineAfterASkipSetsTheCheckpointButStartsNoCountdown) {
  StartRun(0, 3);
  HUDListner::skipped = true;
  auto* handler = Vehicle()->GetComponent<VehicleTriggerHandler>();
  engine::GameObject* stop = engine::Find("CarStop");
  ASSERT_NE(stop, nullptr);
  // Gas is pressed by hand so that the 0 below shows the stop line letting go of it.
  HUDListner::gasInput = 1;
  handler->OnTriggerEnter(*stop->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(Game().Checkpoint(), &stop->transform());
  EXPECT_EQ(HUDListner::gasInput, 0);
  EXPECT_FALSE(stop->activeSelf());
  EXPECT_FALSE(Game().countdownTimer->activeSelf());
}

TEST_F(LevelRunHarness, ACheckpointCountsOnceAndTheCoinFlashGoesAfterPointEightSeconds) {
  StartRun();
  auto* handler = Vehicle()->GetComponent<VehicleTriggerHandler>();
  engine::GameObject* checkpoint = engine::Find("Checkpoint1");
  auto* box = checkpoint->GetComponent<engine::BoxCollider>();
  handler->OnTriggerEnter(*box);
  // The checkpoint counts once because its collider is switched off on the first entry.
  EXPECT_FALSE(box->enabled());
  EXPECT_TRUE(Hud().checkPointImage->activeSelf());
  const int coins = Prefs().goldCoins;
  handler->OnTriggerEnter(*engine::Find("Coin1")->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(Prefs().goldCoins, coins + 20);
  EXPECT_TRUE(Hud().CoinEffectImage->activeSelf());
  // The coin flash is due to end after 0.8 s, or 48 frames; 60 leaves a margin.
  Frames(60);
  EXPECT_FALSE(Hud().CoinEffectImage->activeSelf());
  EXPECT_FALSE(Hud().checkPointImage->activeSelf());
}

TEST_F(LevelRunHarness, FlipIsOnlyForVehicleZero) {
  vehicle = 1;
  StartRun();
  auto* handler = Vehicle()->GetComponent<VehicleTriggerHandler>();
  // Other vehicles have no flipCar, so a flip trigger must leave realCar showing, as there is
  // nothing to put in its place.
  EXPECT_EQ(handler->flipCar, nullptr);
  handler->OnTriggerEnter(*TriggerVolume(nullptr, "Flip", "Flip", 500)->GetComponent<engine::BoxCollider>());
  EXPECT_TRUE(handler->realCar->activeSelf());
}

TEST_F(LevelRunHarness, PauseAndResume) {
  StartRun();
  Press("OnPress_Pause");
  EXPECT_TRUE(Has("UI/Pause"));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0001f);
  EXPECT_EQ(engine::AudioListener::volume(), 0);
  Press("OnPress_Resume");
  Frames(1);
  EXPECT_FALSE(Has("UI/Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(engine::AudioListener::volume(), 1);
}

TEST_F(LevelRunHarness, LosingTheWindowDuringARunOpensThePauseScreenOnce) {
  StartRun();
  engine::Engine::Get().SetPaused(true);
  // The second loss of the window finds the pause screen already open and must not stack another.
  engine::Engine::Get().SetPaused(true);
  Frames(1);
  EXPECT_EQ(Count("UI/Pause"), 1);
  Game().LevelCompleteHandling();
  Press("OnPress_Resume");
  engine::Engine::Get().SetPaused(true);  // after the finish there is nothing to pause
  Frames(1);
  EXPECT_EQ(Count("UI/Pause"), 0);
}

TEST_F(LevelRunHarness, TheBoostFlameShowsOnceTheHudKnowsTheVehicle) {
  StartRun();
  auto* handler = Vehicle()->GetComponent<VehicleTriggerHandler>();
  ASSERT_NE(handler->NosParticales, nullptr);
  Hud().OnPress_NOS();  // before the look-up 3 s after the HUD came: boost without the flame
  EXPECT_EQ(HUDListner::nosInput, 1);
  EXPECT_FALSE(handler->NosParticales->activeSelf());
  Hud().OnRelease_NOS();
  // Four seconds carries the HUD past its look-up at 3 s. The flame object existed before that;
  // the HUD just had no hold of it.
  Frames(4 * 60);
  Hud().OnPress_NOS();
  EXPECT_TRUE(handler->NosParticales->activeSelf());
  Hud().OnRelease_NOS();
  EXPECT_FALSE(handler->NosParticales->activeSelf());
}
