/*
 * Builds a level with a drivable vehicle and referees the attempt. Build loads the recipe, creates
 * the level, vehicle, buttons and result label, and puts a LevelTestRun on the vehicle. From then
 * on trigger zones drive the run: the stop line starts the clock, checkpoints move the respawn
 * point, and a fall, the finish or the time limit can end it. The three outcome flags exclude one
 * another, since both Update and OnTriggerEnter stop judging once one is set.
 */
#include "app/LevelTest.h"

#include <algorithm>

#include "app/ProvingGround.h"
#include "gameplay/Autopilot.h"
#include "gameplay/LevelContent.h"
#include "gameplay/SetCarBehaviour.h"
#include "gameplay/TrackBuilder.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDescription.h"

namespace app {

using namespace engine;

std::string LevelTestSceneName(int mode, int index) {
  return "level-test-" + std::to_string(mode) + "-" + std::to_string(index);
}

// ------------------------------------------------------------------ the run

// Only an outcome is drawn: pictures of the drive show the game alone, and scripts read the text all along.
void LevelTestRun::Show(const std::string& text, bool drawn) {
  // The flags on the run are set before Show is called, so the outcome stands even when the label
  // is gone.
  if (!status) return;
  if (auto* label = status->GetComponent<Text>()) {
    label->text = text;
    label->color.a = drawn ? 1.0f : 0.0f;
  }
}

void LevelTestRun::Start() {
  // With no object named, the vehicle stays where it was built.
  if (placeAt.empty()) return;
  if (auto placed = PlaceVehicleBefore(placeAt, 8); !placed) Log::Error("level-test: " + placed.error());
}

// On its roof or its side, no wheel on the ground and not moving: after a moment the stabiliser turns
// it back onto its wheels, a little every frame, as it does a vehicle in the air in the gameplay scene.
void LevelTestRun::GetUpWhenStuck() {
  SetCarBehaviour* upright = stabiliser.get();
  auto* body = GetComponent<Rigidbody>();
  if (!upright || !body) return;
  const bool onWheels = std::any_of(upright->wheelColliders.begin(), upright->wheelColliders.end(),
                                    [](const WheelCollider* w) { return w && w->isGrounded(); });
  // One wheel on the ground, or a speed above kStillSpeed, puts the count back to 0, so short
  // pauses in a tumble do not add up.
  lyingStill_ = onWheels || glm::length(body->velocity()) > kStillSpeed ? 0 : lyingStill_ + Time::deltaTime();
  // The count is not reset here, so the turning goes on frame after frame until a wheel touches or
  // the body moves faster than kStillSpeed.
  if (lyingStill_ > kGetUpAfter) upright->CarRotSet();
}

void LevelTestRun::Update() {
  // Comes before the guard below, so a vehicle is also righted before the start line and after the
  // outcome.
  GetUpWhenStuck();
  if (!started || complete || failed || outOfTime) return;
  // Time must exceed the limit: with a limit of 90, a run at exactly 90 s still counts. Respawning
  // leaves startTime alone, so a fall costs the time it took.
  if (Time::time() - startTime > timeLimit) {
    outOfTime = true;
    Show("out of time");
    Log::Info("level-test: out of time");
  }
}

void LevelTestRun::Respawn() {
  if (!checkpoint) return;
  auto* body = GetComponent<Rigidbody>();
  const Transform& t = checkpoint->transform();
  if (body) {
    // The offset follows the zone's own up direction. For a level zone centred at height 5 the
    // body is put at 3.3; a tilted zone shifts it along its tilt. Both velocities are then cleared
    // so the speed of the fall does not carry over.
    body->Teleport(t.position() - t.up() * 1.7f, t.rotation());
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
  }
}

void LevelTestRun::OnTriggerEnter(Collider& other) {
  if (complete || failed || outOfTime) return;
  GameObject& zone = other.gameObject();
  const std::string& tag = zone.tag;
  // Crossing the line again matches no branch, so driving back over it neither restarts the clock
  // nor moves the checkpoint.
  if (tag == "CarStop" && !started) {
    started = true;
    startTime = Time::time();
    checkpoint = &zone;
    Show("running", false);
    Log::Info("level-test: start");
  } else if (tag == "Checkpoint") {
    checkpoint = &zone;
  } else if (tag == "Coin" || tag == "GameCoins") {
    // "Coin" adds 20 and "GameCoins" 5. The zone is destroyed so that a later pass over the same
    // spot adds nothing.
    coins += tag == "Coin" ? 20 : 5;
    Destroy(&zone);
  } else if (tag == "LevelFail") {
    --lives;
    Log::Info("level-test: fell at " + zone.name + ", " + std::to_string(lives) + " lives left");
    // With 2 lives the first fall leaves 1 and respawns, and the second leaves 0 and fails the
    // run. A fall before a checkpoint is known fails at once, as there is nowhere to return to.
    if (lives <= 0 || !checkpoint) {
      failed = true;
      Show("failed");
      return;
    }
    // Reaching the finish without having crossed "CarStop" does nothing, since there is no start
    // time to measure from.
    Respawn();
  } else if (tag == "LevelComplete" && started) {
    complete = true;
    endTime = Time::time();
    Show("complete");
    Log::Info("level-test: complete in " + std::to_string(static_cast<int>(endTime - startTime)) + " s, " +
              std::to_string(coins) + " coins, " + std::to_string(lives) + " lives left");
  }
}

// ------------------------------------------------------------------ the scene

namespace {

// Shared by the setter and Build through the returned reference. It is read when a scene is built,
// so a change affects later builds and not the vehicle already standing.
std::string& LevelTestVehicle() {
  static std::string file = "vehicles/sedan.json";
  return file;
}

// Creates the on-screen controls, binding the press and release of each button to operations on
// the target by name, and returns the result label's object. The label starts with alpha 0,
// readable by scripts but not drawn.
GameObject* BuildButtons(DrivingButtons* target) {
  GameObject* canvas = UI::MakeCanvas("DrivingControls", 10);
  Transform* root = &canvas->transform();
  auto press = [&](const char* name, Vector2 anchor, Vector2 pos, const char* label, const char* down, const char* up) {
    UI::MakeButton(root, name, UI::Placement::At(anchor, pos, {180, 180}), label, nullptr, "")
        ->BindPress(target, down, up);
  };
  press("LeftSteer", {0, 1}, {130, -130}, "<", "OnPress_LeftSteer", "OnRelease_Steer1");
  press("RightSteer", {0, 1}, {340, -130}, ">", "OnPress_RightSteer", "OnRelease_Steer2");
  press("Gas", {1, 1}, {-130, -130}, "GAS", "OnPress_Gas", "OnRelease_Gas");
  press("Brake", {1, 1}, {-340, -130}, "BRAKE", "OnPress_Brake", "OnRelease_Brake");
  press("NOS", {1, 1}, {-130, -340}, "NOS", "OnPress_NOS", "OnRelease_NOS");
  return &UI::Label(root, "LevelTestResult", UI::Placement::At({0.5f, 0}, {0, 60}, {600, 80}), "waiting", 36,
                    {1, 1, 1, 0})
              ->gameObject();
}

bool Build(const Result<LevelRecipe>& recipe, const char* placeAt) {
  // Tested before anything is created, so a failed load adds no objects. The scene callbacks
  // ignore the returned false, which leaves the log line as the sign of it.
  if (!recipe) {
    Log::Error("level-test: " + recipe.error());
    return false;
  }
  BuildLevelObject(*recipe, nullptr);
  GameObject* car = CreateGameObject("Vehicle");
  car->tag = "Player";
  VehicleController* vehicle = BuildVehicle(*car, VehicleDescription::LoadOrDefault(LevelTestVehicle()));
  // The gameplay scene's stabiliser, switched off: its turn toward upright in every jump would change
  // what the drive proves. The run calls it only for a vehicle lying still off its wheels.
  auto* stabiliser = car->AddComponent<SetCarBehaviour>();
  // Has to follow BuildVehicle, which creates the wheels. GetUpWhenStuck reads this list to tell
  // whether the vehicle stands on them.
  stabiliser->wheelColliders = car->GetComponentsInChildren<WheelCollider>(true);
  stabiliser->SetEnabled(false);
  auto* run = car->AddComponent<LevelTestRun>();
  run->stabiliser = stabiliser;
  run->timeLimit = recipe->level.time;
  run->lives = recipe->level.lives;

  run->status = BuildButtons(BuildTestDriveRig(*car, vehicle, 1500));
  run->placeAt = placeAt;
  return true;
}

}  // namespace

void SetLevelTestVehicle(const std::string& file) {
  LevelTestVehicle() = file;
}

bool BuildLevelTest(int mode, int index) {
  return Build(LevelContent::LoadRecipe(mode, index), "CarStop");
}

bool BuildFreeMapTest() {
  return Build(LevelContent::LoadFreeMap(), "FreeMode_SpawnPosition");
}

// Gives each level its own build index: mode 1, index 3 becomes 200 + 20 + 3 = 223, named
// "level-test-1-3". The stride of 20 must match the inner loop's bound, or the modes would
// overlap. The lambdas copy mode and index because they run after the loops have ended.
void RegisterLevelTestScenes() {
  auto& e = Engine::Get();
  for (int mode = 0; mode < 2; ++mode)
    for (int index = 0; index < 20; ++index)
      e.RegisterScene(kLevelTestFirstScene + mode * 20 + index, LevelTestSceneName(mode, index),
                      [mode, index] { BuildLevelTest(mode, index); });
  e.RegisterScene(kLevelTestFreeScene, "level-test-free", [] { BuildFreeMapTest(); });
}

}  // namespace app
