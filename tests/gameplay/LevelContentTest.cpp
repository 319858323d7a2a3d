// Level content and spawning: the start-animation cursor, the scripted intros, the skip, free mode and the
// saved tuning.
#include "core/DevKeys.h"
#include "gameplay/CarSettingsDebugger.h"
#include "gameplay/SetCarBehaviour.h"
#include "gameplay/StartAnimationHandler.h"
#include "platform/vehicle/FollowCamera.h"
#include "tests/gameplay/TestLevel.h"

namespace {

// Runs the harness in free mode on a small map of its own. Both the map builder and the mode flag
// must be in place before StartRun.
class FreeModeTest : public LevelRunHarness {
 protected:
  void SetUp() override {
    LevelRunHarness::SetUp();
    // Takes the source in place after the base set-up, replaces just the free map builder and
    // hands it back, so the other parts of the source stay as they were.
    LevelSource source = LevelsManager::Source();
    source.buildFreeMap = [](engine::Transform* parent) {
      engine::GameObject* map = Child(parent, "FreeModeLevel");
      // The box is 1 m thick and centred at -0.5, which puts its top at height 0, 0.6 m below both
      // spawn points.
      engine::GameObject* ground = Child(&map->transform(), "Ground", {0, -0.5f, 0});
      ground->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
      Child(&map->transform(), "FreeMode_SpawnPosition", {0, 0.6f, 0});
      // Lies 50 m from the first spawn point along x and z, so a vehicle's position tells which of
      // the two was used.
      Child(&map->transform(), "New_SpawnPosition", {50, 0.6f, 50});
      return map;
    };
    LevelsManager::SetLevelSource(source);
    MenuChoices::freeMode = true;
  }
  void TearDown() override {
    // The flag is static and outlives the test; left on, it would put later tests in free mode.
    MenuChoices::freeMode = false;
    LevelRunHarness::TearDown();
  }
};

// Needs the gameplay scene loaded: the results of Find and GetComponent are used unchecked.
float CameraHeight() {
  return engine::Find("FollowCamera")->GetComponent<engine::FollowCamera>()->height;
}

}  // namespace

TEST_F(LevelRunHarness, StartAnimationsRotateWithTheSavedCursor) {
  struct Case {
    int saved, shown, savedAfter;
  };
  // Cursors 0 and 2 are shown as saved, and 2 wraps to 0 for the next run. 3 and 5 are out of
  // range: both show animation 1 and save 0. This is no remainder, since 5 % 3 would give 2.
  for (const Case& c : {Case{2, 2, 0}, Case{0, 0, 1}, Case{5, 1, 0}, Case{3, 1, 0}}) {
    Boot();
    // Written after Boot and before LoadScene, because the cursor is used while the scene starts.
    Prefs().lastLevelStartAnimation = c.saved;
    Prefs().lastSelectedLevel_Mode1 = 4;
    engine::Engine::Get().LoadScene(kGameplaySceneIndex);
    Frames(2);
    auto* start = engine::FindObjectOfType<StartAnimationHandler>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->index, c.shown) << "saved " << c.saved;
    EXPECT_TRUE(start->animationsObj[static_cast<std::size_t>(c.shown)]->activeSelf());
    EXPECT_EQ(Prefs().lastLevelStartAnimation, c.savedAfter) << "saved " << c.saved;
    EXPECT_EQ(Game().VehicleSpawnPoint(), start->spawnPoint[static_cast<std::size_t>(c.shown)]);
    EXPECT_TRUE(start->introCameras[static_cast<std::size_t>(c.shown)]->activeSelf());
  }
}

TEST_F(LevelRunHarness, TheSecondLevelsIntroSteersLeftBrakesAndJumpsToItsNewPosition) {
  StartRun(0, 1);
  EXPECT_EQ(HUDListner::steerInput, -1);
  EXPECT_EQ(HUDListner::gasInput, 1);
  // Five seconds of game time (a little more in real time while the stabiliser slows the landing).
  ASSERT_TRUE(RunUntil([] { return HUDListner::brakeInput == 1; }, 7));
  // Catches a brake that comes too early, which RunUntil alone would accept at any moment within
  // its 7 s.
  EXPECT_GT(engine::Time::time(), 5);
  EXPECT_EQ(HUDListner::steerInput, 0);
  EXPECT_EQ(HUDListner::gasInput, 0);
  // The brake is held for one second, then the gas comes back; ten frames are slack.
  Frames(60 + 10);
  EXPECT_EQ(HUDListner::brakeInput, 0);
  EXPECT_EQ(HUDListner::gasInput, 1);
}

TEST_F(LevelRunHarness, SkippingTheIntroPutsTheVehicleAtTheStartWithoutCountdownOrTimer) {
  StartRun(0, 3);
  Press("OnPress_SkipStartAnimation");
  EXPECT_TRUE(HUDListner::skipped);
  EXPECT_NEAR(VehicleZ(), 0, 0.01f);  // the level's spawn
  EXPECT_TRUE(Hud().carControlsPanel->activeSelf());
  EXPECT_TRUE(Game().cameraController->gameObject().activeSelf());
  Hold("OnPress_Gas");
  ASSERT_TRUE(RunUntil([&] { return Game().Checkpoint() != nullptr; }, 15));
  // Reaching the stop line normally starts the countdown and then the timer. Five seconds would be
  // enough for both to show.
  Frames(5 * 60);
  EXPECT_FALSE(Hud().TimerRunning());
  EXPECT_FALSE(Game().countdownTimer->activeSelf());
  Release("OnPress_Gas");
}

TEST_F(FreeModeTest, TheNextVehicleButtonWrapsFromTwentySixToZero) {
  vehicle = 26;
  StartRun();
  ASSERT_NE(Vehicle(), nullptr);
  EXPECT_EQ(Game().SelectedVehiclePrefab(), "Prefabs/Vehicles/26");
  // The camera height goes with the vehicle: 3 for vehicle 26 and 2 for vehicle 0 after the
  // change.
  EXPECT_FLOAT_EQ(CameraHeight(), 3);
  EXPECT_TRUE(Hud().NextCarButton->activeSelf());
  EXPECT_EQ(Game().Lives(), 3);
  EXPECT_FALSE(Hud().TimerRunning());
  Press("OnPress_NextCar");
  Frames(1);
  EXPECT_EQ(Prefs().lastSelectedVehicle, 0);
  EXPECT_EQ(Game().SelectedVehiclePrefab(), "Prefabs/Vehicles/0");
  EXPECT_FLOAT_EQ(CameraHeight(), 2);
  EXPECT_NEAR(Vehicle()->transform().position().x, 50, 0.5f);
  // One controller left means that the old vehicle was removed and not merely joined by the new
  // one.
  EXPECT_EQ(engine::FindObjectsOfType<engine::VehicleController>().size(), 1u);
}

TEST_F(LevelRunHarness, SavedTuningIsAppliedTwoSecondsAfterTheSpawnOnlyWhenSwitchedOn) {
  for (const bool on : {false, true}) {
    Boot();
    Prefs().autoGetVal = on;
    Prefs().engineTorque = 1234;
    Prefs().lastSelectedLevel_Mode1 = 2;
    engine::Engine::Get().LoadScene(kGameplaySceneIndex);
    Frames(2);
    auto* v = Vehicle()->GetComponent<engine::VehicleController>();
    // Read two frames after the load, well before the saved value is due at 2 s, so this is the
    // vehicle's own torque.
    const float own = v->tuning.engineTorque;
    // Without this difference, the check below could not tell an applied value from an untouched
    // one.
    EXPECT_NE(own, 1234);
    Frames(2 * 60 + 30);
    EXPECT_EQ(v->tuning.engineTorque, on ? 1234 : own) << "switch " << on;
  }
}

TEST_F(LevelRunHarness, ATuningValueThatIsNoNumberChangesNothing) {
  StartRun();
  CarSettingsDebugger* d = Hud().debugger;
  ASSERT_NE(d, nullptr);
  auto* v = Vehicle()->GetComponent<engine::VehicleController>();
  const float torque = v->tuning.engineTorque;
  // Differs from the text to come, so a failed parse that saved 0 or anything else would show.
  Prefs().engineTorque = 380;
  d->engineTorque->SetTextWithoutNotify("fast");
  d->Set_EngineTorque();
  EXPECT_EQ(v->tuning.engineTorque, torque);
  EXPECT_EQ(Prefs().engineTorque, 380);
  // 2500.5 has an exact float value, so the comparisons below can ask for equality.
  d->engineTorque->SetTextWithoutNotify("2500.5");
  d->Set_EngineTorque();
  EXPECT_EQ(v->tuning.engineTorque, 2500.5f);
  EXPECT_EQ(Prefs().engineTorque, 2500.5f);
  d->SettingsObjStatus(true);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // Opening the panel fills its fields from the current tuning as well as stopping the game.
  EXPECT_EQ(d->steerAngle->text(), "35");
  d->SettingsObjStatus(false);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(SetCarBehaviour, TheUprightTargetKeepsTheHeading) {
  const engine::Quaternion tilted = engine::Euler(40, 70, 25);
  const engine::Quaternion upright = SetCarBehaviour::UprightKeepingHeading(tilted);
  const engine::Vector3 up = upright * engine::Vector3(0, 1, 0);
  EXPECT_NEAR(up.y, 1, 1e-5f);
  const engine::Vector3 was = tilted * engine::Vector3(0, 0, 1);
  const engine::Vector3 now = upright * engine::Vector3(0, 0, 1);
  // Compares the angle of the forward vector about the vertical axis. Its components would not
  // match, because pitch shortens the horizontal part without turning it.
  EXPECT_NEAR(std::atan2(was.x, was.z), std::atan2(now.x, now.z), 1e-5f);
}

TEST_F(LevelRunHarness, TheTuningPanelIsReachableInDevelopmentRunsOnly) {
  StartRun();
  EXPECT_TRUE(engine::UI::ButtonsBoundTo("SettingsObjStatus").empty());
  Boot();
  // DevKeys has to be on the startup object before the gameplay scene loads for the panel's button
  // to be there.
  engine::Find(kStartupObjectName)->AddComponent<DevKeys>();
  Prefs().lastSelectedLevel_Mode1 = 2;
  engine::Engine::Get().LoadScene(kGameplaySceneIndex);
  Frames(2);
  Press("SettingsObjStatus");
  EXPECT_TRUE(Hud().debugger->SettingsObj->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Press("SettingsObjStatus");  // the panel's close
  EXPECT_FALSE(Hud().debugger->SettingsObj->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}
