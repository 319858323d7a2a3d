#pragma once
// Inside the physics wrapper: the records that tie components to Bullet objects. Only platform/
// sources include this (it brings in Bullet).
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/Obb.h"
#include "platform/physics/Physics.h"

namespace engine::physics {

// Remembers the local poses of a transform and its parents (up to, not including, `stop`), so that a
// step can tell cheaply whether code moved it, and how.
class PoseWatch {
 public:
  struct Change {
    bool own = false;        // its own local pose changed
    bool parents = false;    // a parent's local pose changed
    bool structure = false;  // it has another parent now
    bool any() const { return own || parents || structure; }
  };
  void Record(const Transform& t, const Transform* stop = nullptr);
  // After writing `t`'s own pose when it was Unmoved() just before: its parents are as recorded.
  void RecordOwn(const Transform& t) {
    version_ = t.poseVersion();
    first_ = {&t, t.localPosition(), t.localRotation(), t.localScale()};
  }
  // Nothing here or above moved since the record (the transform's version is the record's).
  bool Unmoved(const Transform& t) const { return recorded_ && first_.t == &t && t.poseVersion() == version_; }
  // Inline for the common case: checked for every collider every step.
  Change Check(const Transform& t, const Transform* stop = nullptr) const {
    Change ch;
    if (!recorded_ || first_.t != &t) {
      ch.structure = true;
      return ch;
    }
    if (first_.t == stop) return ch;  // nothing recorded below the stop (a body's own box)
    // Below a body, which moves every step, the version says little: the local poses are compared
    // at once (and the world pose of a box no one else asks for is not worked out).
    if (!stop && Unmoved(t)) return ch;
    ch.own = !first_.Same(t);
    if (parents_.empty() && t.parent() == stop) return ch;
    return CheckParents(t, ch, stop);
  }

 private:
  struct Link {
    const Transform* t = nullptr;
    Vector3 p{0, 0, 0};
    Quaternion r{1, 0, 0, 0};
    Vector3 s{1, 1, 1};
    bool Same(const Transform& x) const {
      return p == x.localPosition() && r == x.localRotation() && s == x.localScale();
    }
  };
  Change CheckParents(const Transform& t, Change ch, const Transform* stop) const;
  bool recorded_ = false;
  std::uint64_t version_ = 0;
  Link first_;
  std::vector<Link> parents_;
};

Pose WorldPose(const Transform& t);
inline btVector3 ToBt(const Vector3& v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quaternion& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Pose& p) {
  return btTransform(ToBt(p.rotation), ToBt(p.position));
}
inline Pose FromBt(const btTransform& t) {
  return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

// Hooks of a component that works on a body each step (the vehicle controller).
class StepListener {
 public:
  virtual ~StepListener() = default;
  virtual void PreStep(float /*dt*/) {}   // after the sync, before Bullet's step
  virtual void PostStep(float /*dt*/) {}  // after the poses went back to the transforms
  virtual void OnTeleported() {}          // the body was placed somewhere else
  // Extra boxes in the body's frame (its object's origin) that touch triggers, e.g. wheels.
  virtual void TriggerVolumes(std::vector<Obb>& /*out*/) const {}
  // The body leaves the world for good (component or world destroyed): drop every Bullet object now.
  virtual void WorldGone() {}
};

enum class RecKind : int { Body = 1, Collider = 2 };

struct BodyRec {
  long id = 0;
  Rigidbody* rb = nullptr;  // null once unregistered
  PhysicsWorld::Impl* world = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> shape;
  std::vector<std::unique_ptr<btBoxShape>> childShapes;
  std::vector<ColliderRec*> colliders;    // solid colliders, in the compound's child order
  std::vector<ColliderRec*> triggers;     // trigger colliders that ride on this body
  std::vector<ColliderRec*> oldTriggers;  // scratch of the ownership pass
  ColliderRec* primary = nullptr;         // the collider other objects see in trigger events
  bool inWorld = false;
  bool shapeDirty = true;
  bool everAdded = false;
  // Properties as applied to Bullet.
  float mass = -1, drag = -1, angularDrag = -1;
  bool kinematic = false, useGravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  Vector3 com{0, 0, 0};
  float dampingDt = 0;
  PoseWatch watch;
  Pose objectPose;  // the object's world pose as Bullet has it
  Pose prevPose;    // at the end of the previous step: where trigger sweeps start
  std::optional<Vector3> movePosition;
  std::optional<Quaternion> moveRotation;
  bool movedByCode = false;    // MovePosition this step: the transform follows the body
  bool forceTeleport = false;  // Teleport was called: place anew even at the same pose
  // Gathered since the last step, world axes; `pushed` once any of them was added to.
  Vector3 force{0}, torque{0}, impulse{0}, angularImpulse{0}, deltaV{0}, angularDeltaV{0};
  bool pushed = false;
  StepListener* listener = nullptr;
  btActionInterface* action = nullptr;  // added and removed with the body (a raycast vehicle)
  bool actionInWorld = false;

  Pose BulletPose() const { return objectPose * Pose{com, Identity()}; }
};

struct ColliderRec {
  long id = 0;
  Collider* collider = nullptr;  // null once unregistered
  PhysicsWorld::Impl* world = nullptr;
  BodyRec* owner = nullptr;
  bool participating = false;
  bool isTrigger = false;
  bool active = false;      // its object's activeInHierarchy
  long activeVersion = -1;  // as of this GameObject::hierarchyVersion()
  Vector3 center{0, 0, 0}, half{0, 0, 0}, scale{1, 1, 1};
  bool enabled = true;
  PoseWatch watch;
  Pose local;  // box pose relative to its body's object (owned) or in the world (static)
  Vector3 scaledHalf{0, 0, 0};
  Obb worldBox;                                // static colliders: now
  Vector3 worldHalf{0, 0, 0};                  // half size of the box around worldBox
  Vector3 worldLo{0, 0, 0}, worldHi{0, 0, 0};  // and its corners
  Obb prevWorldBox;                            // and before a parent carried it in step `movedStep`
  long movedStep = -1;
  bool placed = false;   // static: Bullet object and box are up to date
  bool carried = false;  // static: moved by a parent since the last sync
  // Static solid colliders only.
  std::unique_ptr<btBoxShape> shape;
  Vector3 shapeHalf{0, 0, 0};
  std::unique_ptr<btRigidBody> object;
  bool inWorld = false;
};

struct Access {
  static BodyRec*& Rec(Rigidbody& rb) { return rb.rec_; }
  static ColliderRec*& Rec(Collider& c) { return c.rec_; }
  static BodyRec* Rec(const Rigidbody& rb) { return rb.rec_; }
};

// Access for the vehicle package.
btDiscreteDynamicsWorld& BulletWorld(PhysicsWorld& world);
BodyRec* RecOf(const Rigidbody& rb);
// Makes sure the body is in the world (creating it from its components if needed); false when it
// cannot be (inactive object).
bool EnsureSimulated(Rigidbody& rb);
void SetListener(Rigidbody& rb, StepListener* listener);
void SetAction(Rigidbody& rb, btActionInterface* action);
// Exact ray tests against the boxes of one Bullet object (Bullet's own convex ray cast loses
// precision on large boxes, which makes wheels jitter on a big ground slab). Keeps the nearer hit.
struct RayHit {
  const btCollisionObject* object = nullptr;
  int child = -1;  // compound child, -1 for a plain box
  btScalar fraction = 1;
  btVector3 normal{0, 1, 0};
};
// `accept(child)` may refuse single boxes; a ray that starts inside a box hits it at fraction 0 only
// with `fromInside`.
void RayBoxes(const btCollisionObject* object, const btVector3& from, const btVector3& to, RayHit& best,
              bool fromInside, const std::function<bool(int child)>& accept = {});

// What a Bullet object stands for (its typed back-pointer).
Collider* ColliderOf(const btCollisionObject* object, int childIndex);
Rigidbody* BodyOf(const btCollisionObject* object);

}  // namespace engine::physics
