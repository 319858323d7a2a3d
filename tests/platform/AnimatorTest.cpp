// Animator controllers from content: states, keyframed clips, events and transitions.
#include "platform/Engine.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// The gate's round trip is Closed, Opening, Open and back to Closed, driven by GateOpen, while Hit
// leads from any state to Shake. Opening leaves by exit time alone, with no condition, so it plays
// its one second to the end. Closed and Open have no length or curves and only hold the pose.
// Shake's empty curve path stands for the animator's own object, and the other paths name children
// that SetUp creates.
constexpr const char* kGate = R"({
  "name": "gate",
  "defaultState": "Closed",
  "parameters": [{"name": "GateOpen", "type": "bool"}, {"name": "Hit", "type": "trigger"}],
  "states": [
    {"name": "Closed"},
    {"name": "Opening", "length": 1,
     "curves": [{"path": "Door", "property": "localEulerAngles",
                 "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}],
     "events": [{"time": 0.5, "path": "Lamp", "active": true}, {"time": 1, "message": "GateDone"}]},
    {"name": "Open"},
    {"name": "Shake", "length": 0.5, "loop": true,
     "curves": [{"path": "", "property": "localPosition",
                 "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [2, 0, 0]}]}]}
  ],
  "transitions": [
    {"from": "Closed", "to": "Opening", "conditions": [{"parameter": "GateOpen", "value": true}]},
    {"from": "Opening", "to": "Open", "exitTime": 1},
    {"from": "Open", "to": "Closed", "conditions": [{"parameter": "GateOpen", "value": false}]},
    {"from": "Any", "to": "Shake", "conditions": [{"parameter": "Hit"}]}
  ]
})";

// Receives the "GateDone" message of the Opening clip. The count shows not just that the event
// arrived but that it arrived once.
class Done : public Behaviour {
 public:
  Done() {
    Expose("GateDone", [this] { ++count; });
  }
  int count = 0;
};

// A controller that fails to parse reports the parser's text, but EXPECT does not stop the test,
// so the null pointer is still returned to the caller.
std::shared_ptr<const AnimatorController> Gate() {
  std::string error;
  auto c = AnimatorController::Parse("animators/gate.json", kGate, &error);
  EXPECT_TRUE(c) << error;
  return c;
}
}  // namespace

class AnimatorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The child names must match the paths "Door" and "Lamp" in the clip. Lamp starts inactive so
    // that the event at 0.5 s makes a visible change.
    root = Construct([] {
      GameObject* g = CreateGameObject("Gate");
      CreateGameObject("Door", &g->transform());
      CreateGameObject("Lamp", &g->transform())->SetActive(false);
      g->AddComponent<Done>();
      g->AddComponent<Animator>()->SetController(Gate());
      return g;
    });
    animator = root->GetComponent<Animator>();
  }
  GameObject* root = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolDrivesTheGateThroughItsStates) {
  EXPECT_EQ(animator->currentState(), "Closed");
  Frames(5);
  EXPECT_EQ(animator->currentState(), "Closed");
  animator->SetBool("GateOpen", true);
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Opening");
  // 0.55 s into a one-second turn of 90 degrees gives 49.5. The tolerance of 2 degrees is about
  // 0.022 s of play. The lamp event at 0.5 s has passed by now, the message at 1 s has not.
  RunFor(0.55);
  EXPECT_NEAR(root->transform().Find("Door")->localEulerAngles().y, 49.5, 2);
  EXPECT_TRUE(root->transform().Find("Lamp")->gameObject().activeSelf());
  // Now about 1.05 s in, beyond the exit time of 1. The message sits exactly on that exit time and
  // must still be sent, once. Open has no curve for the door, so it stays at the last key's 90
  // degrees.
  RunFor(0.5);
  EXPECT_EQ(animator->currentState(), "Open");
  EXPECT_EQ(root->GetComponent<Done>()->count, 1);
  EXPECT_NEAR(root->transform().Find("Door")->localEulerAngles().y, 90, 0.01);
  animator->SetBool("GateOpen", false);
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Closed");
}

TEST_F(AnimatorTest, TriggerFiresOnceAndLoopsItsState) {
  animator->SetTrigger("Hit");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Shake");
  RunFor(0.75);  // one and a half loops
  EXPECT_EQ(animator->currentState(), "Shake");
  // 0.75 s is 0.25 s into the second loop, half of the 0.5 s clip, so x is half of the way to 2.
  EXPECT_NEAR(root->transform().localPosition().x, 1, 0.1);
  // The trigger was used up: "Any" does not re-enter, a new trigger does not restart a running Shake.
  animator->SetTrigger("Hit");
  // The reset withdraws the trigger before a frame can act on it. GateOpen has no transition out
  // of Shake, so setting it changes nothing yet, but the value is kept.
  animator->ResetTrigger("Hit");
  animator->SetBool("GateOpen", true);
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Shake");
  // Play jumps without a transition. GateOpen is still true from above, so one frame later the
  // gate has already left Closed for Opening.
  animator->Play("Closed");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Opening");
}

TEST_F(AnimatorTest, DisabledDoesNothingAndEnablingStartsTheDefaultState) {
  // Shake moves the root itself, so an animator that kept running while disabled would show in the
  // root's position.
  animator->Play("Shake");
  animator->SetEnabled(false);
  const Vector3 before = root->transform().localPosition();
  RunFor(0.3);
  EXPECT_EQ(root->transform().localPosition(), before);
  // Enabling starts over in the default state and does not go back to Shake.
  animator->SetEnabled(true);
  EXPECT_EQ(animator->currentState(), "Closed");
  // An unknown state name leaves the current state as it was.
  animator->Play("Nowhere");
  EXPECT_EQ(animator->currentState(), "Closed");
  EXPECT_FALSE(animator->HasState("Nowhere"));
  EXPECT_TRUE(animator->HasState("Open"));
}

TEST(AnimatorContent, DamagedControllersNameTheFault) {
  // Pairs a controller holding one fault with the place its error must name, as a path into the
  // JSON with indices from zero. The last text is not JSON at all, so its error can only give a
  // byte position.
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {R"({"states": []})", "/states"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})", "/transitions/0/to"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
          "conditions": [{"parameter": "nope"}]}]})",
       "/transitions/0/conditions/0/parameter"},
      {R"({"states": [{"name": "A", "curves": [{"property": "colour", "keys": [{"time": 0, "value": [0,0,0]}]}]}]})",
       "/states/0/curves/0/property"},
      {R"({"states": [{"name": "A", "events": [{"time": 0}]}]})", "/states/0/events/0"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name"},
      {"{not json", "byte"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AnimatorController::Parse("animators/x.json", c.text, &error), nullptr) << c.text;
    // Only the place is searched for, so the wording of the messages can change freely.
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
  }
}
