// Ray casts: the nearest solid collider on the masked layers.
#include "physics/PhysicsFixture.h"

using namespace engine;

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
  BoxCollider* near = Box("Near", {0, 0, 10}, {2, 2, 2});
  near->gameObject().layer = 8;
  BoxCollider* far = Box("Far", {0, 0, 20}, {2, 2, 2});
  far->gameObject().layer = 9;
  Box("Zone", {0, 0, 5}, {2, 2, 2}, true);  // triggers are not in the way
  struct Case {
    int mask;
    const char* hit;  // nullptr: nothing
    float distance;
  };
  const Case cases[] = {{Physics::AllLayers, "Near", 9},
                        {1 << 9, "Far", 19},
                        {(1 << 8) | (1 << 9), "Near", 9},
                        {1 << 3, nullptr, 0},
                        {0, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    RaycastHit hit;
    const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask, &hit);
    ASSERT_EQ(got, c.hit != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject().name, c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);
  }
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 8.5f));  // not far enough
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100));   // no direction
}

TEST_F(PhysicsTest, RaycastSeesTheWorldAsCodeLeftIt) {
  // Created, moved and switched off in this frame, before any step: the ray sees it all.
  BoxCollider* box = Box("Box", {0, 0, 10}, {2, 2, 2});
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  box->transform().SetLocalPosition({5, 0, 10});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}));
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({5, 0, 0}, {0, 0, 1}));
}

namespace {
// A kinematic body at z = 10 with a unit box of its own and one on a child `offset` away.
Rigidbody* BodyWithTwoBoxes(const char* name, const char* child, const Vector3& offset) {
  GameObject* root = CreateGameObject(name);
  root->transform().SetLocalPosition({0, 0, 10});
  auto* body = root->AddComponent<Rigidbody>();
  body->isKinematic = true;
  root->AddComponent<BoxCollider>();
  GameObject* part = CreateGameObject(child, &root->transform());
  part->transform().SetLocalPosition(offset);
  part->AddComponent<BoxCollider>();
  return body;
}
}  // namespace

TEST_F(PhysicsTest, RaycastNamesTheChildColliderOfABody) {
  Rigidbody* body = BodyWithTwoBoxes("Root", "Arm", {5, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Arm");
  EXPECT_EQ(hit.rigidbody, body);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Root");
}

// A camera looks past its own vehicle: every box of the body is passed through, the wall behind is met.
TEST_F(PhysicsTest, RaycastPastABodyGoesThroughAllOfItsBoxes) {
  Rigidbody* body = BodyWithTwoBoxes("Vehicle", "Tail", {0, 0, 2});
  Box("Wall", {0, 0, 20}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::RaycastPast(*body, {0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Wall");
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Vehicle") << "without it the body is met first";
}

// A short ray (a follow camera's) and a long one meet the same box, whichever way they point; a short
// one that ends before a box misses it.
TEST_F(PhysicsTest, AShortRayMeetsWhatALongOneMeetsInEveryDirection) {
  struct Case {
    Vector3 direction;
    const char* box;
  };
  const Case cases[] = {{{1, 0, 0}, "East"},       {{-1, 0, 0}, "West"},        {{0, 1, 0}, "Up"},
                        {{0, -1, 0}, "Down"},      {{0, 0, 1}, "North"},        {{0, 0, -1}, "South"},
                        {{1, 1, 1}, "Corner+++"},  {{-1, -1, -1}, "Corner---"}, {{1, -1, 1}, "Corner+-+"},
                        {{-1, 1, -1}, "Corner-+-"}};
  for (const Case& c : cases) {
    const Vector3 unit = glm::normalize(c.direction);
    // Axis boxes with their near face 7 m out; corner boxes with their near corner 5·√3 m out.
    const bool axis = glm::length(c.direction) == 1;
    Box(c.box, axis ? unit * 8.0f : c.direction * 6.0f, {2, 2, 2});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    RaycastHit shortHit, longHit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, c.direction, 12, Physics::AllLayers, &shortHit));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, c.direction, 100, Physics::AllLayers, &longHit));
    EXPECT_EQ(shortHit.collider->gameObject().name, c.box);
    EXPECT_EQ(longHit.collider, shortHit.collider);
    EXPECT_NEAR(shortHit.distance, longHit.distance, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, c.direction, 4.5f)) << "ends before the box";
  }
}
