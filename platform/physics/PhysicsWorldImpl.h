#pragma once
// The world's insides, shared by the physics sources.
#include <utility>

#include "platform/physics/PhysicsInternal.h"

namespace engine {

namespace physics {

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
  std::vector<Resting> resting;
  std::vector<ColliderRec*> moving;
  // Per trigger riding on a body: the static solid boxes whose bounds reach a padded box around it,
  // found again only when the trigger's bounds leave that box.
  struct Near {
    const ColliderRec* trigger = nullptr;
    bool valid = false;
    Vector3 lo{0}, hi{0};
    std::vector<ColliderRec*> statics;  // in the order they were made
  };
  std::vector<Near> near;
};

// What the trigger sweep works with, kept from step to step so that a step allocates nothing.
struct TriggerScratch {
  std::vector<Unit> units;
  std::vector<UnitBox> boxes;
  std::vector<Obb> extra;
  std::vector<TriggerEvent> events;
  std::vector<TriggerEvent> stays;
  std::vector<Ref<Behaviour>> listeners;
  TriggerSets sets;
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
  btDiscreteDynamicsWorld world;

  std::vector<std::unique_ptr<physics::BodyRec>> bodies;         // in registration order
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
