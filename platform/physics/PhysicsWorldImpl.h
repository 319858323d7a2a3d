#pragma once
// The world's insides, shared by the physics sources.
#include <map>
#include <utility>

#include "platform/physics/PhysicsInternal.h"

namespace engine {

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
  long nextId = 1;
  long steps = 0;
  bool ownershipDirty = true;
  bool needPurge = false;
  bool busy = false;          // reporting triggers: records are only marked, dropped later
  bool inBulletStep = false;  // inside Bullet's step: nothing may touch the world

  // A trigger touching something: the trigger collider's record id and the other side's id (a body
  // record, or a static collider record).
  struct Contact {
    Ref<Collider> trigger;
    Ref<Collider> other;
    long seenStep = 0;
  };
  std::map<std::pair<long, long>, Contact> contacts;

  physics::BodyRec* RegisterBody(Rigidbody* rb);
  physics::ColliderRec* RegisterCollider(Collider* c);
  void UnregisterBody(physics::BodyRec* b);
  void UnregisterCollider(physics::ColliderRec* c);
  void DropContactsOf(long id);
  void Purge();

  void Sync();
  void CheckColliders();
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
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, RaycastHit* hit);
};

}  // namespace engine
