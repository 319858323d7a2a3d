// Rigid bodies: gravity, constraint flags, the kinematic flag, drag, forces and how poses travel
// between Bullet and the transforms.
#include <cmath>

#include "physics/PhysicsFixture.h"

using namespace engine;

// Steps bodies through fixed 0.02 s frames and compares their positions and velocities with values
// worked out by hand. A test builds its objects, sets fields on the Rigidbody, and steps at least
// once before it reads the result from the body or its transform. The table tests call
// Engine::Reset for each row, so a body pointer is good for its own row only. The ground's top is
// at y = 0, so a 1 m cube at rest has its centre at 0.5.
TEST_F(PhysicsTest, BodyFallsAndComesToRestOnTheGround) {
  Ground();
  Rigidbody* cube = Cube("Cube", {0, 10, 0});
  Seconds(1);
  EXPECT_NEAR(cube->transform().position().y, 10 - 0.5 * 9.81, 0.2);  // free fall for a second
  Seconds(3);
  EXPECT_NEAR(cube->transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(cube->speed(), 0.05f);
}

TEST_F(PhysicsTest, EachConstraintFreezesWhatItNames) {
  struct Case {
    RigidbodyConstraints flags;
    bool position[3];
    bool rotation[3];
  };
  const Case cases[] = {
      {RigidbodyConstraints::None, {}, {}},
      {RigidbodyConstraints::FreezePositionX, {true, false, false}, {}},
      {RigidbodyConstraints::FreezePositionY, {false, true, false}, {}},
      {RigidbodyConstraints::FreezePositionZ, {false, false, true}, {}},
      {RigidbodyConstraints::FreezeRotationX, {}, {true, false, false}},
      {RigidbodyConstraints::FreezeRotationY, {}, {false, true, false}},
      {RigidbodyConstraints::FreezeRotationZ, {}, {false, false, true}},
      {RigidbodyConstraints::FreezePosition, {true, true, true}, {}},
      {RigidbodyConstraints::FreezeRotation, {}, {true, true, true}},
      {RigidbodyConstraints::FreezeAll, {true, true, true}, {true, true, true}},
      {RigidbodyConstraints::FreezeRotationY | RigidbodyConstraints::FreezePositionZ,
       {false, false, true},
       {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    // A fresh world for each row, so that the body of the row before is not in the way at the same
    // spot.
    Engine::Reset();
    Rigidbody* body = Cube("Body", {0, 50, 0});
    // Already moving and turning about every axis when the flags are set.
    body->SetVelocity({1, 2, 3});
    body->SetAngularVelocity({1, 1.5f, 2});
    Steps(1);
    body->constraints = c.flags;
    // One step with the flags set comes before the start is taken, so the motion from before them
    // does not count as movement.
    Steps(1);
    const Vector3 start = body->position();
    // The force is added again before each step because it lasts for one step only. On y, gravity
    // works against the push and the upward start: 1.6 m/s at first, losing about 0.1 m/s a step,
    // leaves some 0.18 m after 25 steps. That is not far above the 0.1 m limit, so another step
    // count or force needs this sum again.
    for (int i = 0; i < 25; ++i) {
      body->AddForce({5, 5, 5});
      body->AddTorque({0.5f, 0.5f, 0.5f});
      Steps(1);
    }
    const Vector3 moved = body->position() - start;
    const Vector3 spin = body->angularVelocity();
    for (int axis = 0; axis < 3; ++axis) {
      // A frozen axis is compared with exactly zero, so slowing it down is not enough. A free axis
      // must move, which catches a flag that freezes more than it names.
      if (c.position[axis])
        EXPECT_EQ(moved[axis], 0.0f) << "position axis " << axis;
      else
        EXPECT_GT(std::abs(moved[axis]), 0.1f) << "position axis " << axis;
      if (c.rotation[axis])
        EXPECT_EQ(spin[axis], 0.0f) << "rotation axis " << axis;
      else
        EXPECT_GT(std::abs(spin[axis]), 0.1f) << "rotation axis " << axis;
    }
  }
}

TEST_F(PhysicsTest, KinematicBodyHoldsStillAndComesBackToLife) {
  Rigidbody* body = Cube("Body", {0, 20, 0});
  Seconds(0.5);
  // Half a second of fall gives about -4.9 m/s, so there is a real speed to lose when the body is
  // frozen.
  const float falling = body->velocity().y;
  ASSERT_LT(falling, -3);
  body->isKinematic = true;
  Steps(1);
  const float heldAt = body->position().y;
  Seconds(1);
  EXPECT_EQ(body->position().y, heldAt);
  EXPECT_EQ(body->velocity(), Vector3(0));
  // Moved by its transform while kinematic, it goes where it is put.
  body->transform().SetLocalPosition({3, 30, 0});
  Steps(1);
  EXPECT_EQ(body->position(), Vector3(3, 30, 0));
  body->isKinematic = false;
  // One step of gravity from rest gives about -0.2 m/s. The old speed of -4.9 would fail the limit
  // of -0.5.
  Steps(1);
  // Back to life from rest, not with the speed it had when it was frozen.
  EXPECT_GT(body->velocity().y, -0.5f);
  Seconds(1);
  EXPECT_LT(body->position().y, 30 - 3);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsNamed) {
  struct Case {
    ForceMode mode;
    float expected;  // speed after one step from rest, for 10 units on a 2 kg body
  };
  // With 10 units on 2 kg the rows give 0.1, 0.2, 5 and 10 m/s: Force and Impulse divide by the
  // mass, Force and Acceleration multiply by the step time.
  const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                        {ForceMode::Acceleration, 10.0f * 0.02f},
                        {ForceMode::Impulse, 10.0f / 2},
                        {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Engine::Reset();
    Rigidbody* body = Cube("Body", {0, 10, 0});
    body->mass = 2;
    body->useGravity = false;
    Steps(1);
    body->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f);
    // A force acts over one step only; an impulse once.
    Steps(1);
    EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f);
  }
}

TEST_F(PhysicsTest, DragSlowsByTheEngineFormula) {
  Rigidbody* body = Cube("Body", {0, 10, 0});
  body->useGravity = false;
  body->drag = 2;
  body->SetVelocity({10, 0, 0});
  Steps(50);
  // Each step divides the speed by 1 + 2 * 0.02 = 1.04, which leaves about 1.407 after 50 steps.
  // Smooth exponential decay would leave 1.353, and the tolerance is tight enough to tell the two
  // apart.
  EXPECT_NEAR(body->velocity().x, 10 * std::pow(1 / (1 + 2 * 0.02), 50), 1e-3);
}

TEST_F(PhysicsTest, CollidersOnChildrenBelongToTheBody) {
  Ground();
  GameObject* root = CreateGameObject("Root");
  root->transform().SetLocalPosition({0, 5, 0});
  // The body is added before the child and its box exist, so a collider that comes later under the
  // root has to join it as well.
  root->AddComponent<Rigidbody>();
  GameObject* foot = CreateGameObject("Foot", &root->transform());
  foot->transform().SetLocalPosition({0, -1, 0});
  foot->AddComponent<BoxCollider>();
  Seconds(4);
  // It rests on its child's box: the root is 1 m above the box's centre.
  EXPECT_NEAR(root->transform().position().y, 1.5f, 0.05f);
  EXPECT_NEAR(foot->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, DynamicPosesReachTransformsUnderAParent) {
  GameObject* holder = CreateGameObject("Holder");
  holder->transform().SetLocalPosition({10, 0, 0});
  // The parent is moved and turned so that local and world poses differ. The body's offset lies
  // along the turning axis, so its world position starts at (10, 20, 0), and x must stay 10 during
  // the fall.
  holder->transform().SetLocalEulerAngles({0, 90, 0});
  GameObject* o = CreateGameObject("Body", &holder->transform());
  o->transform().SetLocalPosition({0, 20, 0});
  auto* body = o->AddComponent<Rigidbody>();
  o->AddComponent<BoxCollider>();
  Seconds(0.5);
  const Vector3 world = o->transform().position();
  EXPECT_NEAR(world.x, 10, 1e-4f);
  EXPECT_LT(world.y, 20 - 1);
  EXPECT_NEAR(glm::length(world - body->position()), 0, 1e-4f);
}

TEST_F(PhysicsTest, ABodyRidesAlongWithAMovingParent) {
  GameObject* carrier = CreateGameObject("Carrier");
  GameObject* o = CreateGameObject("Rider", &carrier->transform());
  o->transform().SetLocalPosition({0, 5, 0});
  auto* body = o->AddComponent<Rigidbody>();
  body->useGravity = false;
  o->AddComponent<BoxCollider>();
  Steps(1);
  for (int i = 0; i < 10; ++i) {
    // One metre per 0.02 s step would be 50 m/s if the parent's movement were turned into
    // velocity.
    carrier->transform().SetLocalPosition(carrier->transform().localPosition() + Vector3(1, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(body->position().x, 10, 1e-4f);
  EXPECT_NEAR(body->position().y, 5, 1e-4f);
  EXPECT_NEAR(glm::length(body->velocity()), 0, 1e-4f);  // carried, not thrown
}

TEST_F(PhysicsTest, SwitchedOffCollidersAndBodiesLeaveTheWorld) {
  BoxCollider* floor = Ground();
  Rigidbody* cube = Cube("Cube", {0, 0.5f, 0});
  Seconds(0.5);
  EXPECT_NEAR(cube->position().y, 0.5f, 0.05f);
  floor->SetEnabled(false);
  Seconds(0.5);
  // The cube falls about 1.2 m in half a second, from 0.5 to roughly -0.7.
  EXPECT_LT(cube->position().y, -0.5f);  // nothing holds it any more

  const float y = cube->position().y;
  cube->gameObject().SetActive(false);
  Seconds(0.5);
  EXPECT_FALSE(cube->isSimulated());
  EXPECT_EQ(cube->transform().position().y, y);
  cube->gameObject().SetActive(true);
  Steps(1);
  EXPECT_TRUE(cube->isSimulated());
}

TEST_F(PhysicsTest, AFreshEngineGetsAFreshWorld) {
  Cube("Cube", {0, 1, 0});
  Ground();
  Steps(2);
  PhysicsWorld* first = &PhysicsWorld::Get();
  // The ground has a collider but no Rigidbody, so it counts among the colliders and not among the
  // bodies.
  EXPECT_EQ(first->bodyCount(), 1);
  EXPECT_EQ(first->colliderCount(), 2);
  Engine::Reset();
  PhysicsWorld& second = PhysicsWorld::Get();
  EXPECT_EQ(second.bodyCount(), 0);
  EXPECT_EQ(second.colliderCount(), 0);
  EXPECT_EQ(second.stepCount(), 0);
}

TEST_F(PhysicsTest, DestroyedBodiesAreRemovedAtTheEndOfTheFrame) {
  Ground();
  Rigidbody* cube = Cube("Cube", {0, 3, 0});
  Steps(2);
  EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 1);
  Destroy(&cube->gameObject());
  Steps(1);
  EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 0);
  EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 1);
}
