#pragma once
// The world's insides, shared by the physics sources.
#include <map>
#include <utility>

#include "platform/physics/PhysicsInternal.h"

namespace engine {

namespace physics {

// One side a trigger can touch: a body's boxes or a static solid box. Its boxes live in the sweep's
// shared lists (no allocation per unit and step).
struct Unit {
  long id = 0;
  const BodyRec* body = nullptr;
  Collider* primary = nullptr;
  std::size_t first = 0, count = 0;  // in the shared lists
  Vector3 lo{1e30f}, hi{-1e30f};     // around both poses of every box

  bool Touches(const Vector3& l, const Vector3& h) const {
    return lo.x <= h.x && hi.x >= l.x && lo.y <= h.y && hi.y >= l.y && lo.z <= h.z && hi.z >= l.z;
  }
};

// The boxes of every unit: now in the world, and where each box's centre was after the previous step.
struct UnitBoxes {
  std::vector<Obb> now;
  std::vector<Vector3> prevCenters;
  std::vector<Vector3> lo, hi;  // the world-aligned box around each box's two poses
  void Clear() {
    now.clear();
    prevCenters.clear();
    lo.clear();
    hi.clear();
  }
  void Add(Unit& u, const Obb& box, const Vector3& prevCenter) {
    if (u.count == 0) u.first = now.size();
    now.push_back(box);
    prevCenters.push_back(prevCenter);
    ++u.count;
    const Vector3 h = box.AabbHalf();
    lo.push_back(glm::min(box.center, prevCenter) - h);
    hi.push_back(glm::max(box.center, prevCenter) + h);
    u.lo = glm::min(u.lo, lo.back());
    u.hi = glm::max(u.hi, hi.back());
  }
};

struct TriggerEvent {
  float time;
  std::pair<long, long> key;
  TriggerPhase phase;
  Ref<Collider> trigger, other;
};

// What the trigger sweep works with, kept from step to step so that a step allocates nothing.
struct TriggerScratch {
  std::vector<Unit> units;
  UnitBoxes boxes;
  std::vector<Obb> extra;
  std::vector<TriggerEvent> events;
  std::vector<std::pair<long, long>> stays;
  std::vector<Ref<Behaviour>> listeners;
  std::vector<ColliderRec*> nearStatics;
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
  long sweptStaticsStep = -1;  // the last step in which a parent carried a static box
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
    Ref<Collider> trigger;
    Ref<Collider> other;
    long seenStep = 0;
  };
  std::map<std::pair<long, long>, Contact> contacts;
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
