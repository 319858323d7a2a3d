// Rigidbody and Collider: the component side of the records in PhysicsWorld.cpp.
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics;

// ------------------------------------------------------------------ Rigidbody

// Destructors only reach the world through the record: during an engine's teardown there is no
// current engine to ask.
Rigidbody::~Rigidbody() {
  // Unregistering also clears `rec_` through the record's back-pointer, as the world's own
  // destructor does, so a detached body or one that outlives its world skips this.
  if (rec_) rec_->world->UnregisterBody(rec_);
}

void Rigidbody::OnAttach() {
  rec_ = PhysicsWorld::Get().impl().RegisterBody(this);
}

void Rigidbody::OnDetach() {
  if (rec_) rec_->world->UnregisterBody(rec_);
  rec_ = nullptr;
}

Vector3 Rigidbody::velocity() const {
  return rec_ ? FromBt(rec_->body->getLinearVelocity()) : Vector3(0);
}

void Rigidbody::SetVelocity(const Vector3& v) {
  // The factor is 0 on frozen axes: with FreezePositionY, (3, 5, 0) becomes (3, 0, 0). It reflects
  // the constraints as last synced, not a change made just before this call.
  if (rec_ && !isKinematic) rec_->body->setLinearVelocity(ToBt(v) * rec_->body->getLinearFactor());
}

Vector3 Rigidbody::angularVelocity() const {
  return rec_ ? FromBt(rec_->body->getAngularVelocity()) : Vector3(0);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (rec_ && !isKinematic) rec_->body->setAngularVelocity(ToBt(w) * rec_->body->getAngularFactor());
}

float Rigidbody::speed() const {
  return glm::length(velocity());
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  if (!rec_ || isKinematic) return;
  // SyncBodies skips the sums unless this is set; it applies them once and zeroes them, so calls
  // between two syncs add up.
  rec_->pushed = true;
  switch (mode) {
    case ForceMode::Force:
      rec_->force += f;
      break;
    case ForceMode::Acceleration:
      // Uses the mass at the time of the call, with the same floor as ApplyMass: mass 2 and 3 m/s²
      // add 6 N.
      rec_->force += f * std::max(mass, 1e-3f);
      break;
    case ForceMode::Impulse:
      rec_->impulse += f;
      break;
    case ForceMode::VelocityChange:
      rec_->deltaV += f;
      break;
  }
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
  AddForce(rotation() * f, mode);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
  if (!rec_ || isKinematic) return;
  rec_->pushed = true;
  switch (mode) {
    case ForceMode::Force:
      rec_->torque += t;
      break;
    case ForceMode::Impulse:
      rec_->angularImpulse += t;
      break;
    case ForceMode::Acceleration:
      // Becomes a velocity change, so no inertia is needed: 10 rad/s² over a 0.02 s step adds 0.2
      // rad/s.
      rec_->angularDeltaV += t * Engine::kFixedStep;
      break;
    case ForceMode::VelocityChange:
      rec_->angularDeltaV += t;
      break;
  }
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
  AddTorque(rotation() * t, mode);
}

Vector3 Rigidbody::position() const {
  // The pose as of the last sync or step; before the body first joins, `objectPose` is not filled
  // in, so the transform answers.
  if (rec_ && rec_->everAdded) return rec_->objectPose.position;
  return WorldPose(transform()).position;
}

Quaternion Rigidbody::rotation() const {
  if (rec_ && rec_->everAdded) return rec_->objectPose.rotation;
  return WorldPose(transform()).rotation;
}

void Rigidbody::MovePosition(const Vector3& p) {
  // The last call before a sync wins, and SyncBodies prefers it to a transform changed meanwhile.
  if (rec_) rec_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& r) {
  if (rec_) rec_->moveRotation = r;
}

void Rigidbody::Teleport(const Vector3& p, const Quaternion& r) {
  transform().SetPosition(p);
  transform().SetRotation(r);
  if (!rec_) return;
  rec_->forceTeleport = true;
  // A pending move would otherwise take precedence over the teleport in SyncBodies.
  rec_->movePosition.reset();
  rec_->moveRotation.reset();
  // Placed now, so that ray casts and wheel contacts see the new place before the next step.
  if (rec_->inWorld) rec_->world->Sync();
}

bool Rigidbody::isSimulated() const {
  return rec_ && rec_->inWorld;
}

// ------------------------------------------------------------------ Collider

Collider::~Collider() {
  if (rec_) rec_->world->UnregisterCollider(rec_);
}

void Collider::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // Resting static and disabled colliders are not in the watched list; this flag makes the next
  // sync visit them.
  if (rec_) rec_->world->collidersChanged = true;
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (rec_) rec_->world->collidersChanged = true;
}

void Collider::OnAttach() {
  rec_ = PhysicsWorld::Get().impl().RegisterCollider(this);
}

void Collider::OnDetach() {
  // The record is only marked here and freed by a later Purge, so the pointer must not be kept.
  if (rec_) rec_->world->UnregisterCollider(rec_);
  rec_ = nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
  // Searches the hierarchy instead of reading the record's owner, which is set only during a sync
  // and is null while disabled.
  return GetComponentInParent<Rigidbody>();
}

}  // namespace engine
