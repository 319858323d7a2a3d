// Hierarchy poses, and work handed to the main thread from another one.
#include <functional>
#include <thread>

#include "platform/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

class TransformTest : public EngineTest {};

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseAndChildrenFollowTheirParent) {
  auto* ramp = CreateGameObject("ramp");
  ramp->transform().SetLocalPosition({10, 0, 0});
  ramp->transform().SetLocalRotation(Euler(0, 90, 0));
  auto* car = CreateGameObject("car");
  car->transform().SetLocalPosition({10, 1, 5});
  car->transform().SetParent(&ramp->transform());
  EXPECT_NEAR(glm::distance(car->transform().position(), Vector3(10, 1, 5)), 0, 1e-4);
  ramp->transform().SetLocalPosition(ramp->transform().localPosition() +
                                     Vector3(0, 0, 3));  // the ramp moves and carries the car
  EXPECT_NEAR(glm::distance(car->transform().position(), Vector3(10, 1, 8)), 0, 1e-4);
  car->transform().SetParent(nullptr);
  EXPECT_NEAR(glm::distance(car->transform().localPosition(), Vector3(10, 1, 8)), 0, 1e-4);
  EXPECT_EQ(ramp->transform().childCount(), 0);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (Vector3 deg : {Vector3(0, 0, 0), Vector3(30, 45, 60), Vector3(0, 270, 0), Vector3(350, 10, 5)}) {
    const Vector3 back = EulerAngles(Euler(deg));
    EXPECT_NEAR(glm::distance(Euler(back) * Vector3(1, 2, 3), Euler(deg) * Vector3(1, 2, 3)), 0, 1e-3);
  }
}

TEST_F(TransformTest, PostedWorkRunsOnTheMainThreadAtTheNextFrame) {
  std::thread::id ranOn;
  std::thread worker([&] { Engine::Get().PostToMainThread([&] { ranOn = std::this_thread::get_id(); }); });
  worker.join();
  EXPECT_EQ(ranOn, std::thread::id());
  Frames(1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// activeInHierarchy is kept between hierarchy changes; each change below must be seen by a grandchild
// that was asked just before it.
TEST_F(TransformTest, ActiveInHierarchyFollowsEveryChangeAboveIt) {
  auto* top = CreateGameObject("top");
  auto* mid = CreateGameObject("mid", &top->transform());
  auto* leaf = CreateGameObject("leaf", &mid->transform());
  auto* other = CreateGameObject("other");
  other->SetActive(false);
  const struct {
    const char* change;
    std::function<void()> apply;
    bool active;
  } steps[] = {
      {"grandparent off", [&] { top->SetActive(false); }, false},
      {"grandparent on", [&] { top->SetActive(true); }, true},
      {"parent moved under an inactive object", [&] { mid->transform().SetParent(&other->transform()); }, false},
      {"that object on", [&] { other->SetActive(true); }, true},
      {"itself off", [&] { leaf->SetActive(false); }, false},
      {"itself on, parent cut loose",
       [&] {
         leaf->SetActive(true);
         mid->transform().SetParent(nullptr);
       },
       true},
  };
  for (const auto& s : steps) {
    ASSERT_NE(leaf->activeInHierarchy(), s.active) << "before: " << s.change;  // each step flips it
    s.apply();
    EXPECT_EQ(leaf->activeInHierarchy(), s.active) << s.change;
  }
}

// Children placed through one worked-out parent space land exactly where SetPosition and SetRotation
// put them, so a vehicle's wheel models do not drift from what they were.
TEST_F(TransformTest, PlacingInAParentSpaceMatchesPlacingOneByOne) {
  auto* root = CreateGameObject("root");
  root->transform().SetLocalPosition({3, 1, -7});
  root->transform().SetLocalRotation(Euler(10, 200, 5));
  auto* look = CreateGameObject("look", &root->transform());
  look->transform().SetLocalPosition({0.2f, 0.5f, 0.1f});
  look->transform().SetLocalRotation(Euler(0, 3, 1));
  look->transform().SetLocalScale({1, 1.5f, 2});
  auto* a = CreateGameObject("a", &look->transform());
  auto* b = CreateGameObject("b", &look->transform());
  auto* loose = CreateGameObject("loose");  // another parent: the space does not apply, placed one by one
  const Vector3 p(4.25f, 0.75f, -6.5f);
  const Quaternion r = Euler(33, 71, 12);
  a->transform().SetPosition(p);
  a->transform().SetRotation(r);
  const ParentSpace space(&look->transform());
  for (GameObject* o : {b, loose}) {
    o->transform().SetPositionAndRotation(p, r, space);
    EXPECT_EQ(o->transform().position(), o == b ? a->transform().position() : p) << o->name;
  }
  EXPECT_EQ(b->transform().localPosition(), a->transform().localPosition());
  EXPECT_EQ(b->transform().localRotation(), a->transform().localRotation());
  EXPECT_EQ(loose->transform().localRotation(), r);
}
