// Trigger volumes: enter, stay and exit on both objects, in order, never missed at speed.
#include <algorithm>
#include <functional>

#include "physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Writes "<self> <phase> <other>" for every trigger call it gets.
class TriggerLog : public Behaviour {
 public:
  std::vector<std::string>* out = nullptr;
  bool withStay = true;
  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerStay(Collider& other) override {
    if (withStay) Write("stay", other);
  }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }

 private:
  void Write(const char* phase, Collider& other) {
    out->push_back(gameObject().name + " " + phase + " " + other.gameObject().name);
  }
};

// Hears enter and exit only: a stay goes past it, and it must still hear the exit after many stays.
class EnterExitLog : public Behaviour {
 public:
  std::vector<std::string>* out = nullptr;
  void OnTriggerEnter(Collider& other) override { out->push_back("heard enter " + other.gameObject().name); }
  void OnTriggerExit(Collider& other) override { out->push_back("heard exit " + other.gameObject().name); }
};

// A body without gravity sliding along +Z.
Rigidbody* Slider(const std::string& name, float z, float speed, Vector3 size = {1, 1, 1}) {
  BoxCollider* box = PhysicsTest::Box(name, {0, 5, z}, size);
  auto* body = box->gameObject().AddComponent<Rigidbody>();
  body->useGravity = false;
  body->SetVelocity({0, 0, speed});
  return body;
}

}  // namespace

TEST_F(PhysicsTest, EnterStayExitReachBothObjectsWithTheOtherCollider) {
  std::vector<std::string> events;
  BoxCollider* zone = Box("Zone", {0, 5, 5}, {4, 4, 2}, true);
  zone->gameObject().AddComponent<EnterExitLog>()->out = &events;  // before the one that hears stays
  zone->gameObject().AddComponent<TriggerLog>()->out = &events;
  Rigidbody* body = Slider("Body", 0, 10);
  body->gameObject().AddComponent<TriggerLog>()->out = &events;
  Seconds(1.5);
  std::vector<std::string> heard;
  for (const std::string& e : events)
    if (e.rfind("heard ", 0) == 0) heard.push_back(e);
  EXPECT_EQ(heard, (std::vector<std::string>{"heard enter Body", "heard exit Body"}));
  std::erase_if(events, [](const std::string& e) { return e.rfind("heard ", 0) == 0; });
  // The body's 1 m box overlaps the 2 m zone from z 3.5 to 6.5: 0.3 s at 10 m/s.
  ASSERT_GE(events.size(), 6u);
  EXPECT_EQ(events[0], "Zone enter Body");
  EXPECT_EQ(events[1], "Body enter Zone");
  EXPECT_EQ(events[2], "Zone stay Body");
  EXPECT_EQ(events[3], "Body stay Zone");
  EXPECT_EQ(events[events.size() - 2], "Zone exit Body");
  EXPECT_EQ(events.back(), "Body exit Zone");
  const auto stays = std::count(events.begin(), events.end(), "Zone stay Body");
  EXPECT_GE(stays, 12);
  EXPECT_LE(stays, 16);
}

TEST_F(PhysicsTest, ThinTriggersCrossedWithinOneStepAreNeverMissed) {
  // 250 km/h: 1.39 m a step; a 0.5 m body crosses a 5 cm gate in 0.55 m, so most gates are
  // entered and left between two steps.
  constexpr int kGates = 12;
  std::vector<std::string> events;
  std::vector<long> steps;
  PhysicsWorld::Get().AddTriggerObserver([&](const Collider& self, const Collider& other, TriggerPhase phase) {
    if (self.gameObject().name != "Bullet") return;
    events.push_back(std::string(TriggerPhaseName(phase)) + " " + other.gameObject().name);
    steps.push_back(PhysicsWorld::Get().stepCount());
  });
  for (int i = 0; i < kGates; ++i) Box("Gate" + std::to_string(i), {0, 5, 20 + 0.9f * i}, {6, 6, 0.05f}, true);
  Slider("Bullet", 0, 250 / 3.6f, {0.5f, 0.5f, 0.5f});
  Seconds(1);
  std::vector<std::string> expected;
  for (int i = 0; i < kGates; ++i) {
    expected.push_back("enter Gate" + std::to_string(i));
    expected.push_back("exit Gate" + std::to_string(i));
  }
  EXPECT_EQ(events, expected);
  int withinOneStep = 0;
  for (std::size_t i = 0; i + 1 < steps.size(); i += 2) withinOneStep += steps[i] == steps[i + 1] ? 1 : 0;
  EXPECT_GT(withinOneStep, kGates / 2);  // the case the sweep is for
}

TEST_F(PhysicsTest, OverlappingTriggersReportInTheOrderOfTheMotion) {
  // A 3 m body through gates 1.5 m apart: it is inside several at once, and one step holds both
  // the third gate's enter and the first one's exit (0.1 m apart on a 1.2 m step).
  std::vector<std::string> events;
  for (int i = 0; i < 4; ++i) {
    Box("G" + std::to_string(i), {0, 5, 10 + i * 1.5f}, {6, 6, 0.1f}, true)
        ->gameObject()
        .AddComponent<TriggerLog>()
        ->out = &events;
  }
  Slider("Long", 0, 60, {1, 1, 3});
  for (auto* log : FindObjectsOfType<TriggerLog>()) log->withStay = false;
  Seconds(1);
  const std::vector<std::string> expected = {"G0 enter Long", "G1 enter Long", "G2 enter Long", "G0 exit Long",
                                             "G3 enter Long", "G1 exit Long",  "G2 exit Long",  "G3 exit Long"};
  EXPECT_EQ(events, expected);
}

TEST_F(PhysicsTest, ContactsEndWhenAColliderIsSwitchedOff) {
  std::vector<std::string> events;
  BoxCollider* zone = Box("Zone", {0, 5, 0}, {4, 4, 4}, true);
  Rigidbody* body = Slider("Body", 0, 0);
  auto* log = body->gameObject().AddComponent<TriggerLog>();
  log->out = &events;
  log->withStay = false;
  Steps(2);
  EXPECT_EQ(events, std::vector<std::string>{"Body enter Zone"});
  zone->SetEnabled(false);
  Steps(2);
  zone->SetEnabled(true);
  Steps(2);
  zone->gameObject().SetActive(false);
  Steps(2);
  const std::vector<std::string> expected = {"Body enter Zone", "Body exit Zone", "Body enter Zone", "Body exit Zone"};
  EXPECT_EQ(events, expected);
}

// A collider destroyed elsewhere (a coin picked up, a prop removed) ends no other contact.
TEST_F(PhysicsTest, ContactsLastWhileOtherCollidersComeAndGo) {
  std::vector<std::string> events;
  Box("Zone", {0, 5, 0}, {4, 4, 4}, true);
  BoxCollider* coin = Box("Coin", {10, 5, 0}, {1, 1, 1}, true);
  BoxCollider* crate = Box("Crate", {-10, 5, 0}, {1, 1, 1});
  Rigidbody* body = Slider("Body", 0, 0);
  auto* log = body->gameObject().AddComponent<TriggerLog>();
  log->out = &events;
  log->withStay = false;
  Steps(2);
  Destroy(&coin->gameObject());
  Steps(2);
  Destroy(&crate->gameObject());
  Steps(2);
  Box("Spawned", {20, 5, 0}, {1, 1, 1});
  Steps(2);
  EXPECT_EQ(events, std::vector<std::string>{"Body enter Zone"});
}

TEST_F(PhysicsTest, OnlyActiveEnabledBehavioursHearContacts) {
  std::vector<std::string> events;
  Box("Zone", {0, 5, 0}, {4, 4, 4}, true);
  Rigidbody* body = Slider("Body", 0, 0);
  auto* on = body->gameObject().AddComponent<TriggerLog>();
  auto* off = body->gameObject().AddComponent<TriggerLog>();
  on->out = off->out = &events;
  off->SetEnabled(false);
  Steps(1);
  EXPECT_EQ(events, std::vector<std::string>{"Body enter Zone"});
}

TEST_F(PhysicsTest, TeleportsJumpOverTriggersButCarriedBodiesSweepThem) {
  std::vector<std::string> events;
  PhysicsWorld::Get().AddTriggerObserver([&](const Collider& self, const Collider& other, TriggerPhase phase) {
    if (other.isTrigger()) events.push_back(self.gameObject().name + " " + TriggerPhaseName(phase));
  });
  Box("Wall", {0, 5, 10}, {6, 6, 0.1f}, true);
  // Placed by code from one side of the wall to the other: a respawn, not a drive through it.
  Rigidbody* jumper = Slider("Jumper", 0, 0);
  // Hanging on a parent that code moves across the wall: that is motion.
  GameObject* carrier = CreateGameObject("Carrier");
  BoxCollider* riderBox = Box("Rider", {3, 5, 0}, {0.5f, 0.5f, 0.5f});
  riderBox->transform().SetParent(&carrier->transform());
  riderBox->gameObject().AddComponent<Rigidbody>()->useGravity = false;
  Steps(1);
  jumper->transform().SetLocalPosition(
      {jumper->transform().localPosition().x, jumper->transform().localPosition().y, 20});
  carrier->transform().SetLocalPosition(
      {carrier->transform().localPosition().x, carrier->transform().localPosition().y, 20});
  Steps(2);
  EXPECT_EQ(events, (std::vector<std::string>{"Rider enter", "Rider exit"}));
}

TEST_F(PhysicsTest, TriggersOnAMovingBodyMeetStaticColliders) {
  std::vector<std::string> events;
  Box("Post", {0, 0, 30}, {1, 1, 1})->gameObject().AddComponent<TriggerLog>()->out = &events;
  GameObject* ram = CreateGameObject("Ram");
  auto* body = ram->AddComponent<Rigidbody>();
  body->isKinematic = true;
  GameObject* nose = CreateGameObject("Nose", &ram->transform());
  nose->AddComponent<BoxCollider>()->SetTrigger(true);
  nose->AddComponent<TriggerLog>()->out = &events;
  for (auto* log : FindObjectsOfType<TriggerLog>()) log->withStay = false;
  for (int i = 1; i <= 30; ++i) {
    body->MovePosition({0, 0, 2.0f * i});  // 2 m a step past a 1 m post
    Steps(1);
  }
  EXPECT_EQ(ram->transform().position(), Vector3(0, 0, 60));
  const std::vector<std::string> expected = {"Nose enter Post", "Post enter Nose", "Nose exit Post", "Post exit Nose"};
  EXPECT_EQ(events, expected);
}

TEST_F(PhysicsTest, CallbacksMayDestroyAndCreateDuringTheReport) {
  Box("Zone", {0, 5, 0}, {4, 4, 4}, true);
  Rigidbody* body = Slider("Body", 0, 0);
  struct Destroyer : Behaviour {
    int* calls = nullptr;
    void OnTriggerEnter(Collider& other) override {
      ++*calls;
      Destroy(&gameObject());
      Destroy(&other.gameObject());
      PhysicsTest::Box("Spawned", {0, 5, 0}, {1, 1, 1})->gameObject().AddComponent<Rigidbody>()->useGravity = false;
    }
  };
  int calls = 0;
  body->gameObject().AddComponent<Destroyer>()->calls = &calls;
  Steps(1);
  EXPECT_EQ(calls, 1);
  Steps(3);
  EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 1);  // only the new one
  EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 1);
}

TEST_F(PhysicsTest, TriggersAndBoxesMovedBetweenStepsAreMetWhereTheyAreNow) {
  // The sweep keeps what it knows of resting triggers and of the static boxes near a riding trigger
  // from step to step; whatever code moves must be met at its new place all the same.
  struct Case {
    const char* name;
    std::function<void()> move;  // run once the scene has rested for a few steps
    std::vector<std::string> expected;
  };
  std::vector<std::string> events;
  PhysicsWorld::Get().AddTriggerObserver([&](const Collider& self, const Collider& other, TriggerPhase phase) {
    if (phase != TriggerPhase::Stay && self.isTrigger())
      events.push_back(self.gameObject().name + " " + TriggerPhaseName(phase) + " " + other.gameObject().name);
  });
  // A body at rest far from the origin, a resting trigger away from it, a parent that carries one.
  Rigidbody* body = Slider("Body", 0, 0);
  body->transform().SetLocalPosition({40, 5, 0});
  BoxCollider* zone = Box("Zone", {0, 5, 0}, {2, 2, 2}, true);
  GameObject* carrier = CreateGameObject("Carrier");
  BoxCollider* gate = Box("Gate", {40, 5, -10}, {6, 6, 0.1f}, true);
  gate->transform().SetParent(&carrier->transform());
  // A trigger riding on a kinematic body at rest, and a static post beside it.
  GameObject* ram = CreateGameObject("Ram");
  ram->transform().SetLocalPosition({-40, 5, 0});
  auto* ramBody = ram->AddComponent<Rigidbody>();
  ramBody->isKinematic = true;
  GameObject* nose = CreateGameObject("Nose", &ram->transform());
  nose->AddComponent<BoxCollider>()->SetTrigger(true);
  BoxCollider* post = Box("Post", {-40, 5, 10}, {1, 1, 1});
  const std::vector<Case> cases = {
      {"a trigger placed onto a body",
       [&] {
         zone->transform().SetLocalPosition({40, 5, 0});
       },
       {"Zone enter Body"}},
      {"a trigger carried across a body within a step",
       [&] {
         carrier->transform().SetLocalPosition({0, 0, 20});
       },
       {"Gate enter Body", "Gate exit Body"}},
      {"a static box placed into a riding trigger",
       [&] {
         post->transform().SetLocalPosition({-40, 5, 0});
       },
       {"Nose enter Post"}},
      {"a riding trigger moved far onto a static box",
       [&] {
         post->transform().SetLocalPosition({-40, 5, 100});
         Steps(3);
         events.clear();
         ramBody->MovePosition({-40, 5, 100});
       },
       {"Nose enter Post"}},
  };
  for (const Case& c : cases) {
    Steps(3);
    events.clear();
    c.move();
    Steps(2);
    EXPECT_EQ(events, c.expected) << c.name;
  }
}
