// Static colliders: their pose followed through the transform's version, their shape read when they join
// or come back.
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Writes "<phase> <other>" for the enters and exits it gets.
class ContactLog : public Behaviour {
 public:
  std::vector<std::string>* out = nullptr;
  void OnTriggerEnter(Collider& other) override { out->push_back("enter " + other.gameObject().name); }
  void OnTriggerExit(Collider& other) override { out->push_back("exit " + other.gameObject().name); }
};

// Where the ray along +Z from x meets a box, or -1.
float HitAt(float x) {
  RaycastHit hit;
  return Physics::Raycast({x, 5, 0}, {0, 0, 1}, 100, Physics::AllLayers, &hit) ? hit.point.z : -1;
}

}  // namespace

TEST_F(PhysicsTest, StaticCollidersFollowTheirTransformsAndKeepTheirShapeUntilTheyComeBack) {
  GameObject* track = CreateGameObject("Track");
  BoxCollider* wall = Box("Wall", {0, 5, 10}, {2, 2, 2});
  wall->transform().SetParent(&track->transform());
  wall->isStatic = true;
  BoxCollider* zone = Box("Zone", {0, 5, 0}, {4, 4, 4}, true);
  zone->isStatic = true;
  std::vector<std::string> events;
  BoxCollider* probe = Box("Probe", {0, 5, 0}, {1, 1, 1});
  auto* body = probe->gameObject().AddComponent<Rigidbody>();
  body->useGravity = false;
  probe->gameObject().AddComponent<ContactLog>()->out = &events;

  // Joining: seen by the first ray and the first step.
  EXPECT_NEAR(HitAt(0), 9, 1e-4f);
  Steps(1);
  EXPECT_EQ(events, std::vector<std::string>{"enter Zone"});

  // Moved (the wall through its parent, the zone itself): seen by the next ray and step. A trigger
  // moved by code is placed anew, so the probe it left gets its exit.
  track->transform().SetLocalPosition({5, 0, 0});
  zone->transform().SetLocalPosition({20, 5, 0});
  EXPECT_EQ(HitAt(0), -1);
  EXPECT_NEAR(HitAt(5), 9, 1e-4f);
  Steps(1);
  EXPECT_EQ(events, (std::vector<std::string>{"enter Zone", "exit Zone"}));

  // The size is read once: a change is not seen until the box comes back.
  wall->size = {2, 2, 6};
  EXPECT_NEAR(HitAt(5), 9, 1e-4f);
  wall->SetEnabled(false);
  EXPECT_EQ(HitAt(5), -1);
  wall->SetEnabled(true);
  EXPECT_NEAR(HitAt(5), 7, 1e-4f);
  wall->size = {2, 2, 2};

  // Through its object's (or a parent's) active flag, the same.
  track->transform().SetLocalPosition({0, 0, 0});
  zone->transform().SetLocalPosition({0, 5, 0});
  track->SetActive(false);
  EXPECT_EQ(HitAt(0), -1);
  track->SetActive(true);
  EXPECT_NEAR(HitAt(0), 9, 1e-4f);  // its size read again: back to 2
  Steps(1);
  EXPECT_EQ(events, (std::vector<std::string>{"enter Zone", "exit Zone", "enter Zone"}));
}

TEST_F(PhysicsTest, TheStaticMarkIsIgnoredOnAColliderOfABody) {
  // A trigger riding on a kinematic mover stays with the mover, marked or not.
  GameObject* mover = CreateGameObject("Mover");
  auto* body = mover->AddComponent<Rigidbody>();
  body->isKinematic = true;
  mover->AddComponent<BoxCollider>()->isStatic = true;
  EXPECT_EQ(HitAt(0), -1);
  Steps(1);
  body->MovePosition({0, 5, 10});
  Steps(1);
  EXPECT_NEAR(HitAt(0), 9.5f, 1e-4f);
}
