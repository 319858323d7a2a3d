#pragma once
// The world's insides, shared by the physics sources.
#include <cstring>
#include <utility>

#include "platform/physics/PhysicsInternal.h"

namespace engine {

namespace physics {

// A box that moves with a body, placed in the world step after step. Its rotated axes (the costly part)
// are kept while the body's rotation stays the very same, and where it was placed last gives where it
// was at the start of the step: a body that slides without turning (a moving platform) costs a rotated
// centre a step. Everything is compared bit for bit, so the boxes are the ones worked out afresh.
struct CarriedBox {
  // The box in the body's frame, as its collider gives it now.
  void Set(const Pose& local, const Vector3& half) {
    if (std::memcmp(&local, &local_, sizeof local) == 0 && std::memcmp(&half, &half_, sizeof half) == 0) return;
    local_ = local;
    half_ = half;
    box_ = Obb::From(local, half);
    placedOnce_ = false;
  }
  // Places it at `pose`; gives where its centre was at `before`.
  Vector3 Move(const Pose& before, const Pose& pose) {
    const bool same = placedOnce_ && std::memcmp(&before, &at_, sizeof before) == 0;
    const Vector3 from = same ? placed.center : before * box_.center;
    if (!placedOnce_ || std::memcmp(&pose.rotation, &at_.rotation, sizeof pose.rotation) != 0) {
      placed.axes = glm::mat3_cast(pose.rotation) * box_.axes;
      placed.half = box_.half;
      aabbHalf = placed.AabbHalf();
    }
    placed.center = pose * box_.center;
    at_ = pose;
    placedOnce_ = true;
    return from;
  }
  Obb placed;           // where the last Move left it
  Vector3 aabbHalf{0};  // half size of the world-aligned box around it

 private:
  Pose local_{{0, 0, 0}, {0, 0, 0, 0}};
  Vector3 half_{-1};
  Obb box_;
  Pose at_;
  bool placedOnce_ = false;
};

// The solid boxes of one body, kept from step to step (by the body's place in the list of bodies).
struct BodyBoxes {
  const BodyRec* body = nullptr;
  long id = 0;
  std::vector<CarriedBox> boxes;
};

// A box of one side of a contact: now in the world, where its centre was after the previous step, and
// the world-aligned box around both poses.
struct UnitBox {
  Obb now;
  Vector3 prevCenter{0};
  Vector3 lo{0}, hi{0};
};

// One side a trigger can touch: a body's boxes or a static solid box. Its boxes live in the sweep's
// shared list (no allocation per unit and step). A body's boxes are worked out only once a trigger
// comes near: until then `lo`..`hi` is a looser box around them, from the body's origin and reach.
struct Unit {
  long id = 0;
  const BodyRec* body = nullptr;
  Collider* primary = nullptr;
  std::size_t first = 0, count = 0;            // in the shared list of boxes
  std::size_t firstExtra = 0, extraCount = 0;  // its listener's boxes (wheels), in the body's frame
  BodyBoxes* kept = nullptr;                   // its solid boxes as the last steps placed them
  bool exact = false;                          // boxes worked out, `lo`..`hi` around them exactly
  Vector3 lo{1e30f}, hi{-1e30f};               // around both poses of every box

  bool Touches(const Vector3& l, const Vector3& h) const {
    return lo.x <= h.x && hi.x >= l.x && lo.y <= h.y && hi.y >= l.y && lo.z <= h.z && hi.z >= l.z;
  }
};

struct TriggerEvent {
  float time;
  std::pair<long, long> key;
  TriggerPhase phase;
  Ref<Collider> trigger, other;
};

// The triggers sorted out while nothing is placed and the lists stay as they are (`staticsVersion`):
// static ones at rest with their bounds, and the rest (riding on a body, or carried this step), which
// take the full path every step.
struct TriggerSets {
  long version = -1;
  bool carried = false;  // some were carried in the step they were sorted in: sort again next step
  struct Resting {
    Vector3 lo, hi;
    ColliderRec* trigger;
  };
  std::vector<Resting> resting;  // by where they start along `axis`
  int axis = 0;
  std::vector<ColliderRec*> moving;
  // Per trigger riding on a body: the static solid boxes whose bounds reach a padded box around it,
  // found again only when the trigger's bounds leave that box.
  struct Near {
    const ColliderRec* trigger = nullptr;
    CarriedBox box;
    bool valid = false;
    Vector3 lo{0}, hi{0};
    std::vector<ColliderRec*> statics;  // in the order they were made
  };
  std::vector<Near> near;
};

// A trigger and a unit whose boxes came near without touching, with the separating axis that told
// them apart last: tried first the next step, a pair that passes close step after step (a platform
// beside a ramp's gate) costs one axis a step.
struct NearMiss {
  std::pair<long, long> key;
  int axis = 0;
  long step = 0;
};

// What the trigger sweep works with, kept from step to step so that a step allocates nothing.
struct TriggerScratch {
  std::vector<NearMiss> misses;  // sorted by key; those not met again in a step are dropped
  std::vector<BodyBoxes> bodyBoxes;
  std::vector<Unit> units;
  std::vector<UnitBox> boxes;
  std::vector<Obb> extra;
  std::vector<TriggerEvent> events;
  std::vector<TriggerEvent> stays;
  std::vector<Ref<Behaviour>> listeners;
  TriggerSets sets;
};

// Bullet's world, which knows our bodies: its own look for kinematic bodies before a step walks every
// object in the world, static boxes included.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config, const std::vector<std::unique_ptr<BodyRec>>& bodies)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), bodies_(bodies) {}

 protected:
  // The same as Bullet's, over the bodies only (a static box is never kinematic).
  void saveKinematicState(btScalar timeStep) override {
    for (const auto& b : bodies_) {
      btRigidBody& body = *b->body;
      if (b->inWorld && body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject())
        body.saveKinematicState(timeStep);
    }
  }

 private:
  const std::vector<std::unique_ptr<BodyRec>>& bodies_;
};

}  // namespace physics

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld* owner);
  ~Impl();

  PhysicsWorld* self;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::vector<std::unique_ptr<physics::BodyRec>> bodies;  // in registration order
  physics::DynamicsWorld world;

  std::vector<std::unique_ptr<physics::ColliderRec>> colliders;  // in registration order
  std::vector<physics::ColliderRec*> triggerList;                // participating triggers, in registration order
  std::vector<physics::ColliderRec*> staticSolids;               // participating solid colliders without a body
  bool staticsDirty = true;
  // The colliders that are not static boxes at rest, watched every sync; the rest are looked at
  // again when `collidersChanged`, a reported move or the hierarchy's version says so.
  std::vector<physics::ColliderRec*> watched;
  bool collidersChanged = true;
  long checkedHierarchy = -1;
  long staticsVersion = 0;  // bumped when a static box is placed or the lists of colliders change
  long nextId = 1;
  long steps = 0;
  bool ownershipDirty = true;
  bool needPurge = false;
  bool busy = false;          // reporting triggers: records are only marked, dropped later
  bool inBulletStep = false;  // inside Bullet's step: nothing may touch the world
  // The step's own sync: a body moved there gets its bounds from the step itself, which refreshes
  // those of every body (they never sleep) before it asks anything of them.
  bool stepSync = false;

  // A trigger touching something: the trigger collider's record id and the other side's id (a body
  // record, or a static collider record).
  struct Contact {
    std::pair<long, long> key;
    Ref<Collider> trigger;
    Ref<Collider> other;
    long seenStep = 0;
  };
  std::vector<Contact> contacts;  // sorted by key (few at a time)
  physics::TriggerScratch triggerScratch;

  physics::BodyRec* RegisterBody(Rigidbody* rb);
  physics::ColliderRec* RegisterCollider(Collider* c);
  void UnregisterBody(physics::BodyRec* b);
  void UnregisterCollider(physics::ColliderRec* c);
  void DropContactsOf(long id);
  void Purge();

  void Sync();
  void CheckColliders();
  void CheckCollider(physics::ColliderRec& c, long hierarchy);
  void ResolveOwnership();
  void SyncBodies();
  void SyncStatics();
  void PlaceStatic(physics::ColliderRec& c);
  void RebuildShape(physics::BodyRec& b);
  void ApplyMass(physics::BodyRec& b);
  void ApplyProperties(physics::BodyRec& b);
  void ApplyGravity(physics::BodyRec* b);
  void EnforceConstraints(physics::BodyRec& b);
  void SetPose(physics::BodyRec& b, const physics::Pose& pose, bool teleport);
  void AddToBullet(physics::BodyRec* b);
  void RemoveFromBullet(physics::BodyRec* b);
  void UpdateAction(physics::BodyRec* b, bool wanted);
  void Push();

  void FixedStep(float dt);
  void Triggers(float dt);
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, RaycastHit* hit,
               const Rigidbody* ignore);
};

}  // namespace engine
