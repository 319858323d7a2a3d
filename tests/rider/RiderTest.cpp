// The horse-riding package: the gaits and the jump on flat ground and on slopes, the rider on and off
// the horse, and the rider files.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsFixture.h"
#include "platform/render/Render.h"
#include "platform/rider/HorseController.h"
#include "platform/rider/RidingControls.h"
#include "platform/rider/RidingInput.h"

using namespace engine;

namespace {

// Fixture for the riding tests. RidingInput is static and shared by horses, riders and buttons, so
// it is reset both before and after a test, and a button held in one test cannot move a horse in
// the next.
class RiderTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    RidingInput::Reset();
  }
  void TearDown() override {
    RidingInput::Reset();
    PhysicsTest::TearDown();
  }
  // A slab of ground tilted `slope` degrees (rising along +Z), long enough for every gait.
  static void Slope(float slope) {
    // The slab is 1 thick and centred at y -0.5, so its untilted top lies at y 0. It turns about
    // its centre, which lifts the surface at z 0 slightly: 0.5 / cos 15° - 0.5 is about 0.018 at
    // the steepest slope used, well inside the tolerances below.
    BoxCollider* g = Box("Ground", {0, -0.5f, 0}, {60, 1, 400});
    // The angle is negated because a positive turn about X would lower the +Z end.
    g->transform().SetLocalEulerAngles({-slope, 0, 0});
  }
  HorseController* Horse(const Vector3& at = {0, 0.05f, 0}) {
    GameObject* o = CreateGameObject("Horse");
    o->transform().SetLocalPosition(at);
    HorseController* h = BuildHorse(*o, RiderDescription{});
    // The horse now obeys its own `forwardInput`, `gallopInput` and `jumpInput` fields instead of
    // the shared RidingInput. A test with a rider must switch this back on.
    h->readRidingInput = false;
    return h;
  }
  // The full velocity is measured, not its horizontal part, which on a 15 degree slope would be
  // only about 0.97 of the speed along the ground.
  static float GroundSpeed(HorseController& h) { return glm::length(h.rigidbody()->velocity()); }
};

// With `forward` 1 and no gallop, the urging time decides the gait: 0.8 s is still a walk, 2.2 s a
// trot and 5 s a canter.
struct GaitCase {
  const char* name;
  float slope;  // degrees, + uphill
  float forward;
  bool gallop;
  float urged;  // seconds of urging on before measuring
  Gait gait;
  float speed;  // m/s along the ground
};

TEST_F(RiderTest, EachGaitHoldsItsSpeedOnFlatGroundAndOnSlopes) {
  // The horse is built from a default description, so the expected speeds come from the default
  // tuning too and follow it when it changes.
  const RiderTuning t;
  const GaitCase cases[] = {
      {"stand, flat", 0, 0, false, 2, Gait::Stand, 0},
      {"walk, flat", 0, 1, false, 0.8f, Gait::Walk, t.walkSpeed},
      {"trot, flat", 0, 1, false, 2.2f, Gait::Trot, t.trotSpeed},
      {"canter, flat", 0, 1, false, 5, Gait::Canter, t.canterSpeed},
      {"gallop, flat", 0, 1, true, 4, Gait::Gallop, t.gallopSpeed},
      {"back, flat", 0, -1, false, 2, Gait::Back, t.backSpeed},
      {"walk, 10 degrees up", 10, 1, false, 0.8f, Gait::Walk, t.walkSpeed},
      {"canter, 10 degrees up", 10, 1, false, 5, Gait::Canter, t.canterSpeed},
      {"gallop, 15 degrees up", 15, 1, true, 4, Gait::Gallop, t.gallopSpeed},
      {"gallop, 12 degrees down", -12, 1, true, 4, Gait::Gallop, t.gallopSpeed},
      {"stand, 15 degrees up", 15, 0, false, 3, Gait::Stand, 0},
  };
  for (const GaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh world by calling SetUp and TearDown itself. The test framework also
    // calls them around the whole test, so both must stand being called repeatedly.
    SetUp();
    Slope(c.slope);
    HorseController* h = Horse();
    Steps(10);  // settles on its legs
    h->forwardInput = c.forward;
    h->gallopInput = c.gallop;
    Seconds(c.urged);
    EXPECT_EQ(h->gait(), c.gait);
    EXPECT_TRUE(h->isGrounded());
    EXPECT_NEAR(GroundSpeed(*h), c.speed, 0.15f);
    // The hooves stay on the ground, neither sinking in nor floating.
    const Vector3 p = h->transform().position();
    // The height of the slope under the horse: at 10 degrees and z 20 it is 20 * 0.176, about 3.5.
    const float groundY = p.z * std::tan(glm::radians(c.slope));
    EXPECT_NEAR(p.y, groundY, 0.12f) << "at z " << p.z;
    EXPECT_EQ(h->GetComponent<Animator>()->currentState(), GaitName(c.gait));
    TearDown();
  }
}

struct JumpCase {
  const char* name;
  float slope;
  bool gallop;
};

TEST_F(RiderTest, AJumpLeavesTheGroundOnceAPressAndLandsAgain) {
  const JumpCase cases[] = {{"standing, flat", 0, false}, {"galloping, flat", 0, true}, {"galloping uphill", 10, true}};
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Slope(c.slope);
    HorseController* h = Horse();
    h->forwardInput = c.gallop ? 1 : 0;
    h->gallopInput = c.gallop;
    Seconds(3);
    const float before = h->transform().position().y;
    const float speed = h->speed();
    // The input stays true through the whole loop below, so a horse that jumped again on landing
    // would count more than one jump.
    h->jumpInput = true;
    float highest = -1e9f;
    bool airborne = false;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      const Vector3 p = h->transform().position();
      const float ground = p.z * std::tan(glm::radians(c.slope));
      // The height is taken above the ground under the horse. Otherwise the climb of the uphill
      // case would count as part of the jump.
      highest = std::max(highest, p.y - ground);
      airborne = airborne || !h->isGrounded();
    }
    EXPECT_TRUE(airborne);
    EXPECT_GT(highest, 1.0f) << "a horse clears a fence";
    EXPECT_LT(highest, 2.5f);
    EXPECT_TRUE(h->isGrounded()) << "landed";
    EXPECT_EQ(h->jumps(), 1) << "the held button jumps once";
    EXPECT_NEAR(h->speed(), speed, 0.01f) << "the gait goes on through the jump";
    // A coarse check only: it catches a horse that has dropped far below the slope.
    EXPECT_GT(h->transform().position().y, before - 50);
    TearDown();
  }
}

TEST_F(RiderTest, TurnsRightAtTheGaitsRateAndStandsStillWhileItsRiderIsOnFoot) {
  Slope(0);
  HorseController* h = Horse();
  h->readRidingInput = true;
  GameObject* r = CreateGameObject("Rider");
  r->transform().SetLocalPosition({2, 0.05f, 0});
  HorseRider* rider = BuildRider(*r, *h, RiderDescription{});
  // The flag is set after BuildRider but before the first step, and the rider is in the saddle
  // once the two steps have run.
  rider->startsMounted = true;
  Steps(2);
  ASSERT_TRUE(rider->mounted());
  EXPECT_EQ(r->transform().parent(), h->saddle());
  RidingInput::turn = 1;  // standing, turning on the spot
  Seconds(1);
  const float heading = h->Describe()["heading"].get<float>();
  // One second of full turn makes the heading equal to the turn rate in degrees per second, within
  // 3 degrees for starting up.
  EXPECT_NEAR(heading, h->tuning.turnStanding, 3);
  RidingInput::turn = 0;
  rider->Dismount();
  // The same input now moves the rider on foot. The horse still reads RidingInput, so it must stay
  // because nobody is mounted, not because it is deaf to the input.
  RidingInput::forward = 1;
  Seconds(2);
  EXPECT_EQ(h->gait(), Gait::Stand) << "a horse with no one on it stays";
  EXPECT_FALSE(rider->mounted());
  EXPECT_GT(glm::length(r->transform().position() - h->transform().position()), 2.5f) << "the rider walked off";
  RidingInput::forward = 0;
  EXPECT_FALSE(rider->Mount()) << "out of reach";
}

TEST_F(RiderTest, TheRidingButtonsWriteTheRidingInputsAndLetGoWhenSwitchedOff) {
  GameObject* o = CreateGameObject("Controls");
  auto* controls = o->AddComponent<RidingControls>();
  controls->CallOperation(RidingControls::kForward);
  controls->CallOperation(RidingControls::kLeft);
  controls->CallOperation(RidingControls::kJump);
  EXPECT_EQ(RidingInput::forward, 1);
  EXPECT_EQ(RidingInput::turn, -1);
  EXPECT_TRUE(RidingInput::jump);
  controls->CallOperation(RidingControls::kRightUp);  // the other side's release leaves the turn
  EXPECT_EQ(RidingInput::turn, -1);
  // No release operation is sent here, so switching the object off must itself clear the forward,
  // turn and jump inputs that are still held.
  o->SetActive(false);
  EXPECT_EQ(RidingInput::forward, 0);
  EXPECT_EQ(RidingInput::turn, 0);
  EXPECT_FALSE(RidingInput::jump);
}

TEST(RiderFile, ADamagedFileNamesFilePlaceAndProblem) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The place is a path into the JSON, so a misspelt key such as "wlak" is named where it stands.
  // A rule between values, such as trot being no slower than walk, is reported at the group
  // "/gaits".
  const Case cases[] = {
      {R"({"version": 1, "name": "A", "gaits": {"walk": 50}})", "r.json at /gaits/walk: "},
      {R"({"version": 1, "name": "A", "gaits": {"wlak": 2}})", "r.json at /gaits/wlak: not a known gaits value"},
      {R"({"version": 1, "name": "A", "gaits": {"walk": 5, "trot": 4}})", "r.json at /gaits: each gait"},
      {R"({"version": 1, "name": "A", "colour": [1, 1, 1]})", "r.json at /colour: not a key of a rider file"},
      {R"({"version": 1})", "r.json at /name: "},
  };
  for (const Case& c : cases) {
    ContentError error;
    EXPECT_FALSE(RiderDescription::FromJson(nlohmann::json::parse(c.json), "r.json", &error)) << c.json;
    // `rfind` from position 0 returns 0 only if the message starts with the text, so each case
    // fixes the file, the place and as much of the problem as it lists, and leaves the rest of the
    // wording free.
    EXPECT_EQ(error.Message().rfind(c.message, 0), 0u) << error.Message();
  }
  ContentError error;
  auto d = RiderDescription::FromJson(nlohmann::json::parse(R"({"version": 1, "name": "B", "jump": {"speed": 7}})"),
                                      "r.json", &error);
  ASSERT_TRUE(d) << error.Message();
  EXPECT_EQ(d->tuning.jumpSpeed, 7);
  EXPECT_EQ(d->tuning.walkSpeed, RiderTuning{}.walkSpeed) << "left out keeps its default";
}

}  // namespace
