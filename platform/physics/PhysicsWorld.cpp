// The physics world: one Bullet world per engine, synced with the objects around each fixed step.
//
// Each step: Sync (components -> Bullet: new and removed bodies, shapes, flags, poses that code
// changed), the step listeners' PreStep (vehicles set their forces), Bullet's step, Push (dynamic
// poses -> transforms), PostStep. AfterFixedStep then works out trigger contacts (Triggers.cpp).
// Nothing is removed from Bullet inside its step; records of removed components are only marked and
// dropped at the next sync.
#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics;

// ------------------------------------------------------------------ pose watching

namespace physics {

void PoseWatch::Record(const Transform& t, const Transform* stop) {
  recorded_ = true;
  version_ = t.poseVersion();
  first_ = {&t, t.localPosition(), t.localRotation(), t.localScale()};
  parents_.clear();
  if (&t == stop) return;
  for (const Transform* c = t.parent(); c && c != stop; c = c->parent())
    parents_.push_back({c, c->localPosition(), c->localRotation(), c->localScale()});
}

PoseWatch::Change PoseWatch::CheckParents(const Transform& t, Change ch, const Transform* stop) const {
  const Transform* c = t.parent();
  for (const Link& l : parents_) {
    if (c == nullptr || c == stop || c != l.t) {
      ch.structure = true;
      return ch;
    }
    if (!l.Same(*c)) ch.parents = true;
    c = c->parent();
  }
  if (c != stop) ch.structure = true;
  return ch;
}

Pose WorldPose(const Transform& t) {
  if (!t.parent()) return {t.localPosition(), t.localRotation()};
  return {t.position(), t.rotation()};
}

namespace {
Vector3 WorldScale(const Transform& t) {
  return t.parent() ? t.lossyScale() : t.localScale();
}
}  // namespace

}  // namespace physics

// ------------------------------------------------------------------ records

PhysicsWorld::Impl::Impl(PhysicsWorld* owner)
    : self(owner), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config, bodies) {
  world.setGravity(btVector3(0, -9.81f, 0));
  // Same scene, same order, same results: the solver's order is never randomised.
  world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  // Static boxes sleep and keep their bounds; the sync updates those it moves.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies) {
    RemoveFromBullet(b.get());
    b->action = nullptr;
    if (b->listener) b->listener->WorldGone();
    b->listener = nullptr;
    if (b->rb) Access::Rec(*b->rb) = nullptr;
  }
  for (auto& c : colliders) {
    if (c->inWorld) world.removeRigidBody(c->object.get());
    c->inWorld = false;
    if (c->collider) Access::Rec(*c->collider) = nullptr;
  }
  bodies.clear();
  colliders.clear();
}

BodyRec* PhysicsWorld::Impl::RegisterBody(Rigidbody* rb) {
  auto rec = std::make_unique<BodyRec>();
  rec->id = nextId++;
  rec->rb = rb;
  rec->world = this;
  rec->shape = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec->shape.get(), btVector3(1, 1, 1));
  rec->body = std::make_unique<btRigidBody>(info);
  rec->body->setUserPointer(rec.get());
  rec->body->setUserIndex(static_cast<int>(RecKind::Body));
  rec->body->setActivationState(DISABLE_DEACTIVATION);
  BodyRec* raw = rec.get();
  bodies.push_back(std::move(rec));
  ownershipDirty = true;
  return raw;
}

ColliderRec* PhysicsWorld::Impl::RegisterCollider(Collider* c) {
  auto rec = std::make_unique<ColliderRec>();
  rec->id = nextId++;
  rec->collider = c;
  rec->world = this;
  ColliderRec* raw = rec.get();
  colliders.push_back(std::move(rec));
  ownershipDirty = true;
  collidersChanged = true;
  return raw;
}

void PhysicsWorld::Impl::RemoveFromBullet(BodyRec* b) {
  if (!b->inWorld) return;
  UpdateAction(b, false);
  world.removeRigidBody(b->body.get());
  b->inWorld = false;
}

void PhysicsWorld::Impl::AddToBullet(BodyRec* b) {
  if (b->inWorld) return;
  world.addRigidBody(b->body.get());
  b->inWorld = true;
  b->everAdded = true;
  ApplyGravity(b);
  UpdateAction(b, true);
}

void PhysicsWorld::Impl::UpdateAction(BodyRec* b, bool wanted) {
  // A raycast vehicle divides by its chassis' mass: it does not run on a kinematic chassis.
  wanted = wanted && b->action && b->inWorld && !b->kinematic;
  if (wanted == b->actionInWorld) return;
  if (wanted)
    world.addAction(b->action);
  else
    world.removeAction(b->action);
  b->actionInWorld = wanted;
}

void PhysicsWorld::Impl::ApplyGravity(BodyRec* b) {
  btRigidBody& body = *b->body;
  body.setFlags(b->useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);  // also: no gyroscopic term
  body.setGravity(b->useGravity ? world.getGravity() : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::UnregisterBody(BodyRec* b) {
  RemoveFromBullet(b);
  b->action = nullptr;
  if (b->listener) b->listener->WorldGone();
  b->listener = nullptr;
  if (b->rb) Access::Rec(*b->rb) = nullptr;
  b->rb = nullptr;
  for (auto& c : colliders)
    if (c->owner == b) c->owner = nullptr;
  DropContactsOf(b->id);
  ownershipDirty = true;
  needPurge = true;
}

void PhysicsWorld::Impl::UnregisterCollider(ColliderRec* c) {
  if (c->inWorld) world.removeRigidBody(c->object.get());
  c->inWorld = false;
  if (c->owner) c->owner->shapeDirty = true;
  if (c->collider) Access::Rec(*c->collider) = nullptr;
  c->collider = nullptr;
  DropContactsOf(c->id);
  ownershipDirty = true;
  needPurge = true;
}

void PhysicsWorld::Impl::Purge() {
  if (!needPurge || busy) return;
  needPurge = false;
  for (auto& b : bodies) std::erase_if(b->colliders, [](ColliderRec* c) { return !c->collider; });
  for (auto& b : bodies) std::erase_if(b->triggers, [](ColliderRec* c) { return !c->collider; });
  for (auto& b : bodies)
    if (b->primary && !b->primary->collider) b->primary = nullptr;
  std::erase_if(bodies, [](const std::unique_ptr<BodyRec>& b) { return !b->rb; });
  std::erase_if(colliders, [](const std::unique_ptr<ColliderRec>& c) { return !c->collider; });
  triggerList.clear();
  staticSolids.clear();
  ++staticsVersion;
  watched.clear();
  ownershipDirty = true;
}

// ------------------------------------------------------------------ sync

void PhysicsWorld::Impl::ResolveOwnership() {
  ownershipDirty = false;
  std::vector<std::vector<ColliderRec*>> oldSolid;
  oldSolid.reserve(bodies.size());
  for (auto& b : bodies) {
    oldSolid.push_back(b->colliders);
    std::vector<ColliderRec*> oldTriggers = b->triggers;
    b->colliders.clear();
    b->triggers.clear();
    b->oldTriggers = std::move(oldTriggers);
  }
  // The body on the collider's object or the nearest parent, as attachedRigidbody finds it (the first
  // one attached), without a look at every component of every parent.
  auto ownerOf = [this](const Collider& col) -> BodyRec* {
    for (const Transform* t = &col.transform(); t; t = t->parent())
      for (auto& b : bodies)
        if (b->rb && &b->rb->transform() == t) return b.get();
    return nullptr;
  };
  for (auto& c : colliders) {
    if (!c->collider) continue;
    BodyRec* owner = c->participating ? ownerOf(*c->collider) : nullptr;
    if (owner != c->owner) {
      if (c->owner) c->owner->shapeDirty = true;
      if (owner) owner->shapeDirty = true;
      c->owner = owner;
      c->placed = false;
    }
    if (owner) {
      if (c->inWorld) world.removeRigidBody(c->object.get());
      c->inWorld = false;
      (c->isTrigger ? owner->triggers : owner->colliders).push_back(c.get());
    }
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    BodyRec& b = *bodies[i];
    if (b.colliders != oldSolid[i] || b.triggers != b.oldTriggers) b.shapeDirty = true;
    b.oldTriggers.clear();
  }
  triggerList.clear();
  staticSolids.clear();
  for (auto& c : colliders) {
    if (!c->collider || !c->participating) continue;
    if (c->isTrigger)
      triggerList.push_back(c.get());
    else if (!c->owner)
      staticSolids.push_back(c.get());
  }
  ++staticsVersion;
  staticsDirty = true;
  collidersChanged = true;  // a collider may have joined a body or left one
}

// Most colliders of a level are static boxes at rest; they are looked at only when something may have
// changed them: a collider joined, left or was switched (its setters say so), a static one's transform
// or a parent moved (the transform reports it), an active flag or a parent changed (the hierarchy's
// version), or a body took or lost colliders. Otherwise only the others are watched.
void PhysicsWorld::Impl::CheckColliders() {
  const long hierarchy = GameObject::hierarchyVersion();
  if (Transform::TakeReportedMoves()) collidersChanged = true;
  const bool all = collidersChanged || ownershipDirty || hierarchy != checkedHierarchy;
  collidersChanged = false;
  checkedHierarchy = hierarchy;
  if (all) {
    watched.clear();
    for (auto& cp : colliders) {
      ColliderRec* c = cp.get();
      if (!c->collider) continue;
      CheckCollider(*c, hierarchy);
      const Collider& col = *c->collider;
      // One that does not take part can only come back through a change that makes this pass again.
      if (!c->participating) continue;
      if (col.isStatic && !c->owner && c->placed)
        col.transform().ReportMoves();
      else
        watched.push_back(c);
    }
  } else {
    for (ColliderRec* c : watched)
      if (c->collider) CheckCollider(*c, hierarchy);
  }
}

void PhysicsWorld::Impl::CheckCollider(ColliderRec& rec, long hierarchy) {
  ColliderRec* c = &rec;
  Collider& col = *c->collider;
  // The common case, a static box that nothing changed, in as few looks as it takes.
  if (col.isStatic && c->placed && !c->owner && c->activeVersion == hierarchy && col.enabled() &&
      col.isTrigger() == c->isTrigger && c->watch.Unmoved(col.transform()))
    return;
  if (c->activeVersion != hierarchy) {
    c->active = col.gameObject().activeInHierarchy();
    c->activeVersion = hierarchy;
  }
  const bool part = col.enabled() && c->active;
  if (part != c->participating || col.isTrigger() != c->isTrigger) {
    c->participating = part;
    c->isTrigger = col.isTrigger();
    c->placed = false;
    ownershipDirty = true;
  }
  if (!c->participating) return;  // read again when it comes back
  // A static box's centre and size are read once; its pose only when its transform's version says
  // it (or a parent) moved.
  const bool fixedShape = col.isStatic && !c->owner && c->placed;
  const Vector3 center = fixedShape ? c->center : col.localCenter(),
                half = fixedShape ? c->half : col.localHalfExtents();
  if (center != c->center || half != c->half) {
    c->center = center;
    c->half = half;
    c->placed = false;
    staticsDirty = true;
    if (c->owner) c->owner->shapeDirty = true;
  }
  const Transform* stop = c->owner && c->owner->rb ? &c->owner->rb->transform() : nullptr;
  const PoseWatch::Change ch = c->watch.Check(col.transform(), stop);
  if (!ch.any()) return;
  if (ch.structure) ownershipDirty = true;
  if (c->owner) {
    c->owner->shapeDirty = true;
  } else {
    staticsDirty = true;
    if (ch.own || ch.structure)
      c->placed = false;  // placed anew: a trigger does not sweep from its old place
    else
      c->carried = true;
  }
}

void PhysicsWorld::Impl::PlaceStatic(ColliderRec& c) {
  Collider& col = *c.collider;
  const Transform& t = col.transform();
  const Pose pose = WorldPose(t);
  const Vector3 scale = WorldScale(t);
  c.scale = scale;
  c.scaledHalf = glm::abs(c.half * scale);
  c.local = {pose * (c.center * scale), pose.rotation};
  c.worldBox = Obb::From(c.local, c.scaledHalf);
  c.worldHalf = c.worldBox.AabbHalf();
  c.worldLo = c.worldBox.center - c.worldHalf;
  c.worldHi = c.worldBox.center + c.worldHalf;
  ++staticsVersion;
  c.watch.Record(t);
  if (c.isTrigger) {
    if (c.inWorld) world.removeRigidBody(c.object.get());
    c.inWorld = false;
    return;
  }
  const Vector3 half = glm::max(c.scaledHalf, Vector3(1e-3f));
  if (!c.shape || half != c.shapeHalf) {
    if (c.inWorld) world.removeRigidBody(c.object.get());
    c.inWorld = false;
    c.shape = std::make_unique<btBoxShape>(ToBt(half));
    c.shapeHalf = half;
    if (!c.object) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
      c.object = std::make_unique<btRigidBody>(info);
      c.object->setUserPointer(&c);
      c.object->setUserIndex(static_cast<int>(RecKind::Collider));
    } else {
      c.object->setCollisionShape(c.shape.get());
    }
  }
  c.object->setWorldTransform(ToBt(c.local));
  c.object->setInterpolationWorldTransform(ToBt(c.local));
  if (!c.inWorld) {
    world.addRigidBody(c.object.get());
    c.object->setActivationState(ISLAND_SLEEPING);
    c.inWorld = true;
  } else {
    world.updateSingleAabb(c.object.get());
  }
}

void PhysicsWorld::Impl::SyncStatics() {
  if (!staticsDirty) return;
  staticsDirty = false;
  const long thisStep = steps + 1;  // the step the next trigger report belongs to
  for (auto& c : colliders) {
    if (!c->collider || c->owner) continue;
    if (!c->participating) {
      if (c->inWorld) world.removeRigidBody(c->object.get());
      c->inWorld = false;
      c->placed = false;
      c->movedStep = -1;
      continue;
    }
    if (c->placed && !c->carried) continue;
    // Carried by a parent: triggers sweep it from where the last step left it. Placed anew: not.
    const bool sweep = c->placed && c->carried;
    const Obb before = c->worldBox;
    PlaceStatic(*c);
    if (sweep) {
      if (c->movedStep != thisStep) c->prevWorldBox = before;
      c->movedStep = thisStep;
    } else {
      c->movedStep = -1;
    }
    c->placed = true;
    c->carried = false;
    collidersChanged = true;  // placed: it may rest from now on
  }
}

void PhysicsWorld::Impl::RebuildShape(BodyRec& b) {
  b.shapeDirty = false;
  Rigidbody& rb = *b.rb;
  const bool wasIn = b.inWorld;
  RemoveFromBullet(&b);
  const Pose bodyPose = WorldPose(rb.transform());
  const Pose toBody = bodyPose.Inverse();
  auto shape = std::make_unique<btCompoundShape>();
  std::vector<std::unique_ptr<btBoxShape>> children;
  auto place = [&](ColliderRec& c) {
    const Transform& t = c.collider->transform();
    const Pose pose = WorldPose(t);
    const Vector3 scale = WorldScale(t);
    c.scale = scale;
    c.scaledHalf = glm::abs(c.half * scale);
    c.local = toBody * Pose{pose * (c.center * scale), pose.rotation};
    c.watch.Record(t, &rb.transform());
    c.placed = true;
  };
  b.primary = nullptr;
  for (ColliderRec* c : b.colliders) {
    place(*c);
    auto box = std::make_unique<btBoxShape>(ToBt(glm::max(c->scaledHalf, Vector3(1e-3f))));
    const Pose child{c->local.position - b.com, c->local.rotation};
    shape->addChildShape(ToBt(child), box.get());
    children.push_back(std::move(box));
    if (!b.primary) b.primary = c;
  }
  for (ColliderRec* c : b.triggers) place(*c);
  b.body->setCollisionShape(shape.get());
  b.shape = std::move(shape);
  b.childShapes = std::move(children);
  // Fast bodies sweep a sphere inside their shape so that they do not pass through thin walls.
  float minHalf = 1e6f;
  for (ColliderRec* c : b.colliders) minHalf = std::min({minHalf, c->scaledHalf.x, c->scaledHalf.y, c->scaledHalf.z});
  if (b.colliders.empty()) minHalf = 0;
  b.body->setCcdMotionThreshold(minHalf > 0.05f ? minHalf * 0.5f : 0);
  b.body->setCcdSweptSphereRadius(minHalf > 0.05f ? minHalf * 0.8f : 0);
  ApplyMass(b);
  if (wasIn) AddToBullet(&b);
}

void PhysicsWorld::Impl::ApplyMass(BodyRec& b) {
  btRigidBody& body = *b.body;
  if (b.kinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    const float mass = std::max(b.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (b.shape->getNumChildShapes() > 0) b.shape->calculateLocalInertia(mass, inertia);
    for (int i = 0; i < 3; ++i)
      if (!(inertia[i] > 0)) inertia[i] = mass * 0.1f;  // no solid shape: a small box's worth
    body.setMassProps(mass, inertia);
  }
  body.updateInertiaTensor();
  body.setActivationState(DISABLE_DEACTIVATION);
}

namespace {
float DampingFor(float drag, float dt) {
  // Bullet scales the speed by (1 - d)^dt each step; choose d so that this is 1 / (1 + drag · dt).
  if (drag <= 0 || dt <= 0) return 0;
  return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

btVector3 Factors(RigidbodyConstraints c, int firstBit) {
  const int v = static_cast<int>(c);
  return btVector3(v & (firstBit << 0) ? 0.f : 1.f, v & (firstBit << 1) ? 0.f : 1.f, v & (firstBit << 2) ? 0.f : 1.f);
}
}  // namespace

void PhysicsWorld::Impl::ApplyProperties(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  if (rb.isKinematic == b.kinematic && rb.mass == b.mass && rb.centerOfMass == b.com && rb.drag == b.drag &&
      rb.angularDrag == b.angularDrag && b.dampingDt == Engine::kFixedStep && rb.useGravity == b.useGravity &&
      rb.constraints == b.constraints && b.everAdded)
    return;  // as applied: the common case
  btRigidBody& body = *b.body;
  bool massChanged = false;
  if (rb.isKinematic != b.kinematic) {
    // Either way the body starts at rest: a body put back on the track does not keep its crash.
    b.kinematic = rb.isKinematic;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.clearForces();
    massChanged = true;
    if (b.inWorld) {
      RemoveFromBullet(&b);  // its collision group changes with the flag
      ApplyMass(b);
      AddToBullet(&b);
      massChanged = false;
    }
  }
  if (rb.mass != b.mass) {
    b.mass = rb.mass;
    massChanged = true;
  }
  if (rb.centerOfMass != b.com) {
    b.com = rb.centerOfMass;
    b.shapeDirty = true;
    body.setWorldTransform(ToBt(b.BulletPose()));
  }
  if (massChanged && !b.shapeDirty) ApplyMass(b);
  const float dt = Engine::kFixedStep;
  if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingDt) {
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.dampingDt = dt;
    body.setDamping(DampingFor(std::max(0.0f, b.drag), dt), DampingFor(std::max(0.0f, b.angularDrag), dt));
  }
  if (rb.useGravity != b.useGravity) {
    b.useGravity = rb.useGravity;
    ApplyGravity(&b);
  }
  if (rb.constraints != b.constraints || !b.everAdded) {
    b.constraints = rb.constraints;
    body.setLinearFactor(Factors(b.constraints, 2));
    body.setAngularFactor(Factors(b.constraints, 16));
    EnforceConstraints(b);
  }
}

void PhysicsWorld::Impl::EnforceConstraints(BodyRec& b) {
  btRigidBody& body = *b.body;
  body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
  body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
}

void PhysicsWorld::Impl::SetPose(BodyRec& b, const Pose& pose, bool teleport) {
  b.objectPose = pose;
  const btTransform t = ToBt(b.BulletPose());
  b.body->setWorldTransform(t);
  if (teleport) {
    b.body->setInterpolationWorldTransform(t);
    b.prevPose = pose;
  }
  if (b.inWorld && (teleport || !stepSync)) world.updateSingleAabb(b.body.get());
  if (teleport && b.listener && b.inWorld) b.listener->OnTeleported();
}

namespace {
bool SamePlace(const Pose& a, const Pose& b) {
  return glm::length(a.position - b.position) < 1e-4f && std::abs(glm::dot(a.rotation, b.rotation)) > 1 - 1e-6f;
}
}  // namespace

void PhysicsWorld::Impl::SyncBodies() {
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    BodyRec& b = *bodies[i];
    if (!b.rb) continue;
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    if (!rb.gameObject().activeInHierarchy()) {
      RemoveFromBullet(&b);
      continue;
    }
    ApplyProperties(b);
    if (b.shapeDirty) RebuildShape(b);
    if (!b.inWorld) {
      // Joining (or coming back): from wherever its transform is now.
      b.objectPose = WorldPose(t);
      b.body->setWorldTransform(ToBt(b.BulletPose()));
      b.body->setInterpolationWorldTransform(ToBt(b.BulletPose()));
      b.prevPose = b.objectPose;
      b.watch.Record(t);
      AddToBullet(&b);
      b.forceTeleport = false;
      if (b.listener) b.listener->OnTeleported();
    } else if (b.movePosition || b.moveRotation) {
      Pose target = b.objectPose;
      if (b.movePosition) target.position = *b.movePosition;
      if (b.moveRotation) target.rotation = glm::normalize(*b.moveRotation);
      SetPose(b, target, false);
      b.movedByCode = true;
    } else {
      const PoseWatch::Change ch = b.watch.Check(t);
      if (ch.structure && !ch.own && !ch.parents && !b.forceTeleport && SamePlace(WorldPose(t), b.objectPose)) {
        b.watch.Record(t);  // given another parent where it is (a ramp picking the vehicle up)
      } else if (ch.own || ch.structure || b.forceTeleport) {
        SetPose(b, WorldPose(t), true);
        b.watch.Record(t);
      } else if (ch.parents) {
        SetPose(b, WorldPose(t), false);  // carried along by what it hangs on: a move, swept
        b.watch.Record(t);
      }
    }
    b.forceTeleport = false;
    b.movePosition.reset();
    b.moveRotation.reset();
    // Forces and impulses gathered since the last step.
    if (!b.pushed) continue;
    b.pushed = false;
    btRigidBody& body = *b.body;
    if (!b.kinematic) {
      if (b.force != Vector3(0)) body.applyCentralForce(ToBt(b.force));
      if (b.torque != Vector3(0)) body.applyTorque(ToBt(b.torque));
      if (b.impulse != Vector3(0)) body.applyCentralImpulse(ToBt(b.impulse));
      if (b.angularImpulse != Vector3(0)) body.applyTorqueImpulse(ToBt(b.angularImpulse));
      if (b.deltaV != Vector3(0))
        body.setLinearVelocity(body.getLinearVelocity() + ToBt(b.deltaV) * body.getLinearFactor());
      if (b.angularDeltaV != Vector3(0))
        body.setAngularVelocity(body.getAngularVelocity() + ToBt(b.angularDeltaV) * body.getAngularFactor());
    }
    b.force = b.torque = b.impulse = b.angularImpulse = b.deltaV = b.angularDeltaV = Vector3(0);
  }
}

void PhysicsWorld::Impl::Sync() {
  if (inBulletStep) return;
  CheckColliders();
  // Dropped records first: purging empties the lists that ResolveOwnership fills, and a step swept
  // with them empty would end every contact.
  Purge();
  if (ownershipDirty) ResolveOwnership();
  SyncBodies();
  SyncStatics();
}

void PhysicsWorld::Impl::Push() {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    if (!b.rb || !b.inWorld) continue;
    if (b.kinematic && !b.movedByCode) continue;
    b.movedByCode = false;
    if (!b.kinematic) EnforceConstraints(b);
    const Pose bullet = FromBt(b.body->getWorldTransform());
    b.objectPose = {bullet.position - bullet.rotation * b.com, bullet.rotation};
    Transform& t = b.rb->transform();
    const bool parentsAsRecorded = b.watch.Unmoved(t);  // nothing above moved since the sync
    t.SetPositionAndRotation(b.objectPose.position, b.objectPose.rotation);
    if (parentsAsRecorded)
      b.watch.RecordOwn(t);
    else
      b.watch.Record(t);
  }
}

void PhysicsWorld::Impl::FixedStep(float dt) {
  stepSync = true;
  Sync();
  stepSync = false;
  for (auto& b : bodies)
    if (b->rb && b->inWorld && b->listener) b->listener->PreStep(dt);
  inBulletStep = true;
  world.stepSimulation(dt, 0, dt);
  inBulletStep = false;
  Push();
  for (auto& b : bodies)
    if (b->rb && b->inWorld && b->listener) b->listener->PostStep(dt);
  ++steps;
}

// ------------------------------------------------------------------ ray casts

namespace physics {

namespace {
// Ray against one box: slabs in the box's frame.
bool RayBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to, bool fromInside,
            btScalar* fraction, btVector3* normal) {
  const btTransform inv = pose.inverse();
  const btVector3 p = inv * from;
  const btVector3 d = inv.getBasis() * (to - from);
  btScalar enter = -1e30f, exit = 1e30f;
  int axis = -1;
  btScalar sign = 1;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) < 1e-12f) {
      if (p[i] < -half[i] || p[i] > half[i]) return false;
      continue;
    }
    btScalar t1 = (-half[i] - p[i]) / d[i], t2 = (half[i] - p[i]) / d[i];
    btScalar s = -1;  // entering through the -i face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > enter) {
      enter = t1;
      axis = i;
      sign = s;
    }
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  if (exit < 0 || enter > 1) return false;
  if (enter < 0 || axis < 0) {
    if (!fromInside) return false;
    *fraction = 0;
    *normal = (from - to).normalized();
    return true;
  }
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  *fraction = enter;
  *normal = pose.getBasis() * n;
  return true;
}
}  // namespace

void RayBoxes(const btCollisionObject* object, const btVector3& from, const btVector3& to, RayHit& best,
              bool fromInside, const std::function<bool(int)>& accept) {
  auto test = [&](const btCollisionShape* shape, const btTransform& pose, int child) {
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return;
    if (accept && !accept(child)) return;
    btScalar f;
    btVector3 n;
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    if (RayBox(pose, half, from, to, fromInside, &f, &n) && f < best.fraction) best = {object, child, f, n};
  };
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      test(compound->getChildShape(i), object->getWorldTransform() * compound->getChildTransform(i), i);
  } else {
    test(shape, object->getWorldTransform(), -1);
  }
}

namespace {
// The broadphase finds the candidates; the exact box test does the rest.
struct ClosestFiltered : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  int layerMask = Physics::AllLayers;
  const btCollisionObject* skip = nullptr;
  mutable RayHit best;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == skip || !o->hasContactResponse()) return false;
    RayBoxes(o, from, to, best, false, [&](int child) {
      const Collider* c = ColliderOf(o, child);
      if (!c) return false;
      const int layer = c->gameObject().layer;
      return layer >= 0 && layer <= 31 && (layerMask & (1 << layer)) != 0;
    });
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

// The same candidates for a short segment: the boxes whose bounds meet the segment's bounds. A box the
// ray hits lies inside its bounds, which then meet the segment's, so no hit is lost; the tree is walked
// in the same order as by the ray walk, so on a tie the same box wins. Cheaper while the segment is
// short, since its bounds then meet few boxes of the tree.
struct SegmentBounds : btBroadphaseAabbCallback {
  explicit SegmentBounds(const ClosestFiltered& r) : ray(r) {}
  bool process(const btBroadphaseProxy* proxy) override {
    ray.needsCollision(const_cast<btBroadphaseProxy*>(proxy));
    return true;
  }
  const ClosestFiltered& ray;
};
constexpr float kShortSegment = 20;  // metres: a follow camera's distance, with room to spare
}  // namespace
}  // namespace physics

bool PhysicsWorld::Impl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                 RaycastHit* hit, const Rigidbody* ignore) {
  Sync();
  const float len = glm::length(direction);
  if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
  const Vector3 dir = direction / len;
  const float reach = std::min(maxDistance, 1e6f);
  ClosestFiltered cb;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * reach);
  cb.layerMask = layerMask;
  if (ignore)
    if (const BodyRec* b = Access::Rec(*ignore)) cb.skip = b->body.get();
  if (reach <= kShortSegment) {
    btVector3 lo = cb.from, hi = cb.from;
    lo.setMin(cb.to);
    hi.setMax(cb.to);
    SegmentBounds candidates(cb);
    broadphase.aabbTest(lo, hi, candidates);
  } else {
    world.rayTest(cb.from, cb.to, cb);
  }
  if (!cb.best.object) return false;
  Collider* c = ColliderOf(cb.best.object, cb.best.child);
  if (!c) return false;
  if (hit) {
    hit->distance = cb.best.fraction * reach;
    hit->point = origin + dir * hit->distance;
    hit->normal = glm::normalize(FromBt(cb.best.normal));
    hit->collider = c;
    hit->rigidbody = c->attachedRigidbody();
  }
  return true;
}

// ------------------------------------------------------------------ access for the vehicle package

namespace physics {

btDiscreteDynamicsWorld& BulletWorld(PhysicsWorld& w) {
  return w.impl().world;
}
BodyRec* RecOf(const Rigidbody& rb) {
  return Access::Rec(rb);
}

bool EnsureSimulated(Rigidbody& rb) {
  BodyRec* b = Access::Rec(rb);
  if (!b) return false;
  if (!b->inWorld) b->world->Sync();
  b = Access::Rec(rb);
  return b && b->inWorld;
}

void SetListener(Rigidbody& rb, StepListener* listener) {
  if (BodyRec* b = Access::Rec(rb)) b->listener = listener;
}

void SetAction(Rigidbody& rb, btActionInterface* action) {
  BodyRec* b = Access::Rec(rb);
  if (!b) return;
  b->world->UpdateAction(b, false);
  b->action = action;
  b->world->UpdateAction(b, true);
}

Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == static_cast<int>(RecKind::Collider)) {
    return static_cast<ColliderRec*>(object->getUserPointer())->collider;
  }
  if (object->getUserIndex() == static_cast<int>(RecKind::Body)) {
    auto* b = static_cast<BodyRec*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(b->colliders.size()))
      return b->colliders[childIndex]->collider;
    return b->primary ? b->primary->collider : nullptr;
  }
  return nullptr;
}

Rigidbody* BodyOf(const btCollisionObject* object) {
  if (object && object->getUserIndex() == static_cast<int>(RecKind::Body))
    return static_cast<BodyRec*>(object->getUserPointer())->rb;
  return nullptr;
}

}  // namespace physics

// ------------------------------------------------------------------ PhysicsWorld

namespace {
std::unique_ptr<PhysicsWorld>& Holder() {
  static std::unique_ptr<PhysicsWorld> holder;
  return holder;
}
}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  Engine& engine = Engine::Get();  // first, so that the engine outlives the holder at exit
  auto& holder = Holder();
  if (holder && engine.FindSystem<PhysicsWorld>() == holder.get()) return *holder;
  holder.reset();  // it served an engine that is gone
  holder.reset(new PhysicsWorld());
  engine.AddSystem(holder.get());
  return *holder;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const {
  return FromBt(impl_->world.getGravity());
}
void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->world.setGravity(ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->rb && b->inWorld) impl_->ApplyGravity(b.get());
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit, const Rigidbody* ignore) {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, hit, ignore);
}

void PhysicsWorld::Sync() {
  impl_->Sync();
}
long PhysicsWorld::stepCount() const {
  return impl_->steps;
}
int PhysicsWorld::bodyCount() const {
  int n = 0;
  for (auto& b : impl_->bodies) n += b->rb && b->inWorld ? 1 : 0;
  return n;
}
int PhysicsWorld::colliderCount() const {
  int n = 0;
  for (auto& c : impl_->colliders) n += c->collider ? 1 : 0;
  return n;
}
void PhysicsWorld::StepBulletOnly(float dt) {
  impl_->world.stepSimulation(dt, 0, dt);
}
void PhysicsWorld::FixedStep(float dt) {
  impl_->FixedStep(dt);
}
void PhysicsWorld::AfterFixedStep(float dt) {
  impl_->Triggers(dt);
}

namespace Physics {
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, RaycastHit* hit) {
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, hit);
}
bool RaycastPast(const Rigidbody& ignore, const Vector3& origin, const Vector3& direction, float maxDistance,
                 int layerMask, RaycastHit* hit) {
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, hit, &ignore);
}
Vector3 gravity() {
  return PhysicsWorld::Get().gravity();
}
}  // namespace Physics

}  // namespace engine
