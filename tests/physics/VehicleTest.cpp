// The vehicle package on the proving ground: the HUD's input contract, driving, braking, the jump,
// respawn, fast gates and determinism.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/ProvingGround.h"
#include "physics/PhysicsFixture.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;
using L = app::ProvingGroundLayout;

namespace {

class ProvingGroundTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Load();
  }
  void Load() {
    app::RegisterProvingGround();
    Engine::Get().LoadSceneImmediately(app::kProvingGroundScene);
    vehicle = FindObjectOfType<VehicleController>();
    ASSERT_NE(vehicle, nullptr);
    body = vehicle->rigidbody();
    Seconds(0.5);  // settle on the springs
  }
  // Runs until `done` or the time is up; true when done.
  template <class F>
  bool RunUntil(double seconds, F done) {
    for (int i = 0; i < static_cast<int>(seconds / Engine::kFixedStep); ++i) {
      Steps(1);
      if (done()) return true;
    }
    return false;
  }
  VehicleController* vehicle = nullptr;
  Rigidbody* body = nullptr;
};

}  // namespace

TEST_F(ProvingGroundTest, FullGasMakesThePublishedSpeedRise) {
  EXPECT_LT(DrivingInput::speed, 1);
  DrivingInput::gas = 1;
  Seconds(1);
  const float afterOne = DrivingInput::speed;
  Seconds(2);
  const float afterThree = DrivingInput::speed;
  EXPECT_GT(afterOne, 5);
  EXPECT_GT(afterThree, afterOne + 20);
  EXPECT_FLOAT_EQ(DrivingInput::speed, vehicle->speed());
  EXPECT_GT(vehicle->forwardSpeed(), 0);
  EXPECT_GT(vehicle->transform().position().z, 10);  // forwards is +Z
  EXPECT_EQ(DrivingInput::nosValue, 100);
}

TEST_F(ProvingGroundTest, BrakeAndHandbrakeStopTheVehicle) {
  struct Case {
    const char* name;
    float* input;
    float value;
  };
  const Case cases[] = {{"brake", &DrivingInput::brake, 1}, {"handbrake", &DrivingInput::handbrake, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    DrivingInput::Reset();
    Load();
    DrivingInput::gas = 1;
    ASSERT_TRUE(RunUntil(8, [&] { return vehicle->speed() > 60; }));
    DrivingInput::gas = 0;
    *c.input = c.value;
    EXPECT_TRUE(RunUntil(5, [&] { return vehicle->forwardSpeed() < 0.5f; }));
    *c.input = 0;
    Seconds(2);
    EXPECT_LT(vehicle->speed(), 1);
  }
}

TEST_F(ProvingGroundTest, BrakeAtAStandstillReversesUpToTheReverseSpeed) {
  ASSERT_GT(vehicle->tuning.reverseSpeed, 0);  // every shipped vehicle reverses
  // A fresh vehicle's held handbrake wins: brake alone does not move it before the first gas.
  DrivingInput::brake = 1;
  Seconds(1);
  EXPECT_NEAR(vehicle->forwardSpeed(), 0, 0.5f);
  DrivingInput::brake = 0;
  DrivingInput::gas = 1;
  Steps(1);
  DrivingInput::gas = 0;
  DrivingInput::brake = 1;
  const float startZ = vehicle->transform().position().z;
  float fastest = 0;
  for (int i = 0; i < 400; ++i) {
    Steps(1);
    fastest = std::min(fastest, vehicle->forwardSpeed());
  }
  EXPECT_LT(vehicle->transform().position().z, startZ - 5);  // backwards: the vehicle faces +Z
  EXPECT_LT(fastest, -0.8f * vehicle->tuning.reverseSpeed);
  EXPECT_GT(fastest, -1.05f * vehicle->tuning.reverseSpeed);
}

TEST_F(ProvingGroundTest, BrakeWhileRollingForwardsBrakesBeforeItReverses) {
  DrivingInput::gas = 1;
  ASSERT_TRUE(RunUntil(8, [&] { return vehicle->forwardSpeed() > 50; }));
  DrivingInput::gas = 0;
  DrivingInput::brake = 1;
  Steps(2);  // the inputs reach the wheels at the next step, the speed is measured over one
  // Slowing down all the way, never pushed back while it still rolls forwards.
  float previous = vehicle->forwardSpeed();
  for (int step = 0; vehicle->forwardSpeed() > 1; ++step) {
    ASSERT_LT(step, 250) << "never stopped";
    Steps(1);
    EXPECT_LE(vehicle->forwardSpeed(), previous + 0.01f);
    previous = vehicle->forwardSpeed();
  }
  const float stoppedZ = vehicle->transform().position().z;
  Seconds(2);
  EXPECT_LT(vehicle->forwardSpeed(), -5);
  EXPECT_LT(vehicle->transform().position().z, stoppedZ - 1);
}

TEST_F(ProvingGroundTest, AFreshVehicleHoldsItsHandbrakeUntilTheFirstGas) {
  // On the ramp's slope it would roll back down.
  const float slopeZ = L::rampStart + L::rampLength / 2;
  body->Teleport({0, L::rampHeight / 2 + 0.3f, slopeZ}, Euler(-6.8f, 0, 0));
  Seconds(2);
  const float held = vehicle->transform().position().z;
  Seconds(1);
  EXPECT_NEAR(vehicle->transform().position().z, held, 0.02f);
  EXPECT_EQ(vehicle->handbrakeInput, 1);
  // One touch of the gas ends the rule: released, it rolls back down the slope.
  DrivingInput::gas = 1;
  Steps(1);
  DrivingInput::gas = 0;
  Seconds(2);
  EXPECT_LT(vehicle->transform().position().z, held - 0.5f);
  EXPECT_EQ(vehicle->handbrakeInput, 0);
}

TEST_F(ProvingGroundTest, BoostDrainsTheReserveAndRefillsItSlowly) {
  DrivingInput::gas = 1;
  DrivingInput::nos = 1;
  Seconds(2);
  EXPECT_TRUE(vehicle->boosting());
  const float drained = DrivingInput::nosValue;
  EXPECT_NEAR(drained, 100 - 2 * vehicle->tuning.boostDrain, 1);
  DrivingInput::nos = 0;
  Seconds(2);
  EXPECT_NEAR(DrivingInput::nosValue, drained + 2 * vehicle->tuning.boostRefill, 1);
  EXPECT_LT(vehicle->tuning.boostRefill, vehicle->tuning.boostDrain);
  // Held until empty, it stops boosting.
  DrivingInput::nos = 1;
  Seconds(5);
  EXPECT_EQ(DrivingInput::nosValue, 0);
  EXPECT_FALSE(vehicle->boosting());
}

TEST_F(ProvingGroundTest, TheJumpLandsOnTheWheelsAgain) {
  DrivingInput::gas = 1;
  const float rampEnd = L::rampStart + L::rampLength;
  ASSERT_TRUE(RunUntil(20, [&] { return vehicle->transform().position().z > rampEnd; }));
  EXPECT_TRUE(RunUntil(0.5, [&] { return vehicle->groundedWheels() == 0; })) << "never left the ground";
  EXPECT_TRUE(RunUntil(3, [&] { return vehicle->groundedWheels() == 4; })) << "never landed";
  EXPECT_GT(vehicle->transform().position().z, rampEnd + L::gapLength);  // over the gap, on the deck
  for (WheelCollider* w : vehicle->wheels()) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(&hit));
    EXPECT_EQ(hit.collider->gameObject().name, "LandingDeck");
    EXPECT_GT(hit.normal.y, 0.9f);
  }
  Seconds(1);
  EXPECT_NEAR(vehicle->transform().up().y, 1, 0.02f);  // upright
}

TEST_F(ProvingGroundTest, RespawnPlacesTheWheelsAnew) {
  ASSERT_TRUE(vehicle->isGrounded());
  // Placed in the air by its transform, as the game's respawns do: the wheels know at once.
  vehicle->transform().SetPosition({0, 10, 0});
  PhysicsWorld::Get().Sync();
  EXPECT_FALSE(vehicle->isGrounded());
  EXPECT_FALSE(vehicle->Describe()["grounded"].get<bool>());
  Steps(1);
  // No spring pushes from the old place: it only falls (Bullet's vehicle leaves g · dt of upward
  // speed on a resting chassis, which this step's gravity takes away).
  EXPECT_LT(body->velocity().y, 0.05f);
  EXPECT_GT(body->velocity().y, -0.5f);
  // And back onto the ground (sunk in a little, as it rests), the wheels stand on it at once.
  body->Teleport({0, -0.05f, 5}, Identity());
  EXPECT_TRUE(vehicle->isGrounded());
  EXPECT_EQ(vehicle->groundedWheels(), 4);
}

TEST_F(ProvingGroundTest, ARevivedVehicleStandsStillAtTheCheckpointAndDrivesOn) {
  // The game's revive: kinematic, moved to the checkpoint, two seconds later dynamic again.
  DrivingInput::gas = 1;
  Seconds(3);
  body->isKinematic = true;
  vehicle->transform().SetPositionAndRotation({20, -0.05f, 60}, Euler(0, 90, 0));
  Seconds(2);
  EXPECT_EQ(vehicle->transform().position(), Vector3(20, -0.05f, 60));
  body->isKinematic = false;
  body->constraints = RigidbodyConstraints::None;
  DrivingInput::gas = 0;
  Seconds(1);
  EXPECT_LT(vehicle->speed(), 1);
  EXPECT_EQ(vehicle->groundedWheels(), 4);
  DrivingInput::gas = 1;
  Seconds(2);
  const Vector3 p = vehicle->transform().position();
  EXPECT_GT(p.x, 25);  // facing +X now
  EXPECT_NEAR(p.z, 60, 0.5f);
  EXPECT_FALSE(std::isnan(p.y));
}

TEST_F(ProvingGroundTest, GatesAt250KmhReportEveryEnterAndExitInOrder) {
  std::vector<std::string> events;
  PhysicsWorld::Get().AddTriggerObserver([&](const Collider& self, const Collider& other, TriggerPhase phase) {
    if (VehicleOf(self) && phase != TriggerPhase::Stay)
      events.push_back(other.gameObject().name + " " + TriggerPhaseName(phase));
  });
  body->Teleport({0, 0, L::gateStart - 10}, Identity());
  body->SetVelocity({0, 0, 250 / 3.6f});
  DrivingInput::gas = 1;
  Seconds(0.5);
  // The chassis box is 4.2 m long: gate i is entered when the nose reaches it and left when the
  // tail has passed it, so the order interleaves.
  struct Expected {
    float at;
    std::string event;
  };
  std::vector<Expected> order;
  const float half = 4.2f / 2 + L::gateThickness / 2;
  for (int i = 0; i < L::gateCount; ++i) {
    const float z = L::gateStart + L::gateSpacing * static_cast<float>(i);
    const std::string name = "Gate" + std::to_string(i + 1);
    order.push_back({z - half, name + " enter"});
    order.push_back({z + half, name + " exit"});
  }
  std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.at < b.at; });
  std::vector<std::string> expected;
  for (auto& e : order) expected.push_back(e.event);
  EXPECT_EQ(events, expected);
}

TEST_F(ProvingGroundTest, TheSameInputsGiveTheSamePoses) {
  auto run = [&] {
    Engine::Reset();
    DrivingInput::Reset();
    Load();
    DrivingInput::gas = 1;
    Seconds(3);
    DrivingInput::steer = 1;
    Seconds(1);
    DrivingInput::steer = -1;
    DrivingInput::nos = 1;
    Seconds(1);
    DrivingInput::nos = 0;
    DrivingInput::steer = 0;
    DrivingInput::brake = 1;
    Seconds(1);
    const Transform& t = vehicle->transform();
    return std::make_pair(t.localPosition(), t.localRotation());
  };
  const auto first = run();
  const auto second = run();
  EXPECT_EQ(std::memcmp(&first.first, &second.first, sizeof(Vector3)), 0);
  EXPECT_EQ(std::memcmp(&first.second, &second.second, sizeof(Quaternion)), 0);
  EXPECT_GT(std::abs(first.first.x), 1);  // it did turn
}

TEST_F(ProvingGroundTest, SteeringRightTurnsTowardsPlusX) {
  DrivingInput::gas = 1;
  Seconds(2);
  DrivingInput::steer = 1;
  Seconds(1);
  EXPECT_GT(vehicle->transform().position().x, 0.5f);
  EXPECT_GT(vehicle->wheels()[0]->steerAngle(), 0);
}

TEST_F(ProvingGroundTest, DescribeGivesThePoseSpeedContactAndBoost) {
  const nlohmann::json d = vehicle->Describe();
  ASSERT_TRUE(d["position"].is_array());
  EXPECT_EQ(d["position"].size(), 3u);
  EXPECT_EQ(d["rotation"].size(), 3u);
  EXPECT_TRUE(d["speed"].is_number());
  EXPECT_TRUE(d["grounded"].get<bool>());
  EXPECT_EQ(d["boost"].get<double>(), 100);
  for (auto& angle : d["rotation"]) {
    EXPECT_GE(angle.get<double>(), 0);
    EXPECT_LT(angle.get<double>(), 360);
  }
}
