/*
 * Poses a camera object in late update, either behind, inside, above or beside a vehicle, or on a
 * circle round a target. For the vehicle views, each frame takes the target's pose, works out the
 * wanted spot for the current mode, then shortens the line from the look point to that spot if an
 * obstacle is in the way. A new target or mode raises a snap flag, which the next late update uses
 * up so that smoothed state starts at its goal. The cinematic switch also changes the global time
 * scale, and returns through operations exposed under names that the timers call.
 */
#include "platform/vehicle/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDescription.h"

namespace engine {

namespace {
float LerpAngle(float from, float to, float t) {
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return from + delta * std::clamp(t, 0.0f, 1.0f);
}

// When the vehicle points almost straight up or down, nothing is left to normalise, so world +z
// stands in and no division by zero occurs.
Vector3 FlatForward(const Transform& t) {
  Vector3 f = t.forward();
  f.y = 0;
  const float len = glm::length(f);
  return len > 1e-4f ? f / len : Vector3(0, 0, 1);
}
}  // namespace

const char* FollowCamera::ModeName(CameraMode mode) {
  switch (mode) {
    case CameraMode::ThirdPerson:
      return "ThirdPerson";
    case CameraMode::FirstPerson:
      return "FirstPerson";
    case CameraMode::TopDown:
      return "TopDown";
    case CameraMode::Cinematic:
      return "Cinematic";
  }
  return "?";
}

void FollowCamera::Awake() {
  // These names must match the strings SetCinematic passes to Invoke.
  Expose("EndCinematic", [this] {
    SetCameraMode(CameraMode::ThirdPerson);
    Time::SetTimeScale(1);
    if (VehicleController* v = target()) v->SetEngineSound(true);
  });
  Expose("RestoreCameraMode", [this] {
    SetCameraMode(remembered_);
    Time::SetTimeScale(1);
  });
  Expose("ChangeCamera", [this] { ChangeCamera(); });
}

float FollowCamera::SizeScaleOf(const VehicleController& vehicle) {
  const auto* chassis = vehicle.GetComponent<BoxCollider>();
  if (!chassis) return 1;
  // The box from the ground (the bottom of the wheels, at 0) to the chassis top.
  const auto diagonal = [](const Vector3& center, const Vector3& size) {
    return glm::length(Vector3(size.x, center.y + size.y / 2, size.z));
  };
  const VehicleDescription sedan;  // the built-in sizes are the sedan's
  return std::clamp(diagonal(chassis->center, chassis->size) / diagonal(sedan.chassisCenter, sedan.chassisSize), 0.75f,
                    2.5f);
}

void FollowCamera::SetTarget(VehicleController* vehicle) {
  // The size is measured only here, so a chassis box changed later counts after the next
  // SetTarget.
  target_ = vehicle;
  sizeScale_ = vehicle ? SizeScaleOf(*vehicle) : 1;
  snapNext_ = true;
  hasCinematicSpot_ = false;
}

void FollowCamera::ChangeCamera() {
  SetCameraMode(static_cast<CameraMode>((static_cast<int>(cameraMode) + 1) % kModeCount));
}

void FollowCamera::SetCameraMode(CameraMode mode) {
  // Setting the current mode again does not snap, but still drops the cinematic spot below.
  if (mode != cameraMode) snapNext_ = true;
  cameraMode = mode;
  hasCinematicSpot_ = false;
}

void FollowCamera::SetCinematic(bool on, float duration) {
  if (on) {
    // Must come before SetCameraMode, which overwrites cameraMode.
    remembered_ = cameraMode;
    SetCameraMode(CameraMode::Cinematic);
    Time::SetTimeScale(0.4f);
    if (VehicleController* v = target()) v->SetEngineSound(false);
    Invoke("EndCinematic", duration);
  } else {
    Invoke("RestoreCameraMode", 0.5f);
  }
}

void FollowCamera::Snap() {
  snapNext_ = true;
}

void FollowCamera::LateUpdate() {
  Follow(Time::deltaTime(), snapNext_);
  snapNext_ = false;
}

void FollowCamera::Follow(float dt, bool snap) {
  VehicleController* v = target();
  if (!v) return;
  const Transform& tt = v->transform();
  const Vector3 tp = tt.position();
  const Vector3 flat = FlatForward(tt);
  const Vector3 flatRight(flat.z, 0, -flat.x);
  const float scale = sizeScale_;
  const Vector3 look = tp + Vector3(0, lookHeight * scale, 0);
  Transform& me = transform();
  if (cameraMode == CameraMode::FirstPerson) {
    // Returns before the line of sight check, since this view sits on the vehicle itself.
    me.SetPosition(tt.TransformPoint(firstPersonOffset));
    me.SetRotation(tt.rotation());
    return;
  }
  Vector3 p(0), aim = look, up(0, 1, 0);
  switch (cameraMode) {
    case CameraMode::ThirdPerson: {
      const float wantedYaw = glm::degrees(std::atan2(flat.x, flat.z));
      // At damping 3 and a 0.02 s frame, 6% of the remaining angle is closed, so 90 degrees off
      // shrinks to 84.6.
      yaw_ = snap ? wantedYaw : LerpAngle(yaw_, wantedYaw, rotationDamping * dt);
      const float wantedHeight = tp.y + height * scale;
      currentHeight_ =
          snap ? wantedHeight
               : currentHeight_ + (wantedHeight - currentHeight_) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
      const float yaw = glm::radians(yaw_);
      p = tp - Vector3(std::sin(yaw), 0, std::cos(yaw)) * (distance * scale);
      p.y = currentHeight_;
      break;
    }
    case CameraMode::TopDown:
      p = tp + Vector3(0, topDownHeight * scale, 0) - flat * 2.0f;
      aim = tp;
      // The view is nearly straight down, where world up would be almost parallel to it and leave
      // the roll ill-defined.
      up = flat;
      break;
    case CameraMode::Cinematic:
      // A spot beside the road ahead; once the vehicle has passed far enough, the next one.
      if (!hasCinematicSpot_ || glm::length(cinematicSpot_ - tp) > cinematicRange) {
        // With a range of 45 the spot is 27 m ahead and 7 m aside, about 28 m away, so it holds
        // until the vehicle has gone past.
        cinematicSpot_ = tp + flat * (cinematicRange * 0.6f) + flatRight * 7.0f + Vector3(0, 2.5f, 0);
        hasCinematicSpot_ = true;
      }
      p = cinematicSpot_;
      break;
    case CameraMode::FirstPerson:
      break;
  }
  p = KeepInSight(look, p, dt, snap);
  me.SetPosition(p);
  me.SetRotation(LookRotation(aim - p, up));
}

Vector3 FollowCamera::KeepInSight(const Vector3& from, const Vector3& wanted, float dt, bool snap) {
  const Vector3 line = wanted - from;
  const float full = glm::length(line);
  if (full < 1e-3f) return wanted;
  const Vector3 direction = line / full;
  RaycastHit hit;
  // With full 7, a hit at 5 and margin 0.3, blocked is 2.3 and the camera sits 4.7 from the look
  // point. The ray runs a margin further to catch walls just behind the wanted spot.
  const float blocked = FirstObstacle(from, direction, full + obstacleMargin, &hit)
                            ? std::max(0.0f, full - (hit.distance - obstacleMargin))
                            : 0.0f;
  // In at once, so no frame shows the inside of a wall; out gently, so an edge the ray meets one
  // frame and misses the next does not make the camera jump back and forth.
  if (snap || blocked >= pulledIn_)
    pulledIn_ = blocked;
  else
    pulledIn_ -= (pulledIn_ - blocked) * std::clamp(pullOutDamping * dt, 0.0f, 1.0f);
  // A hit nearer than the margin makes the pull exceed the full length; the floor of 0 keeps the
  // camera from passing behind the look point.
  return from + direction * std::max(0.0f, full - pulledIn_);
}

bool FollowCamera::FirstObstacle(const Vector3& from, const Vector3& direction, float range, RaycastHit* hit) const {
  const VehicleController* v = target();
  // Through the vehicle's own boxes: the ray starts inside them.
  if (const Rigidbody* own = v ? v->rigidbody() : nullptr)
    return Physics::RaycastPast(*own, from, direction, range, obstacleLayers, hit);
  return Physics::Raycast(from, direction, range, obstacleLayers, hit);
}

// ------------------------------------------------------------------ CinematicCameraRig

void CinematicCameraRig::SetTarget(GameObject* target) {
  target_ = target;
}

void CinematicCameraRig::ResetPosition() {
  angle_ = startAngle;
  Place();
}

void CinematicCameraRig::LateUpdate() {
  // The remainder keeps the angle small however long the rig runs; 15 degrees per second is a turn
  // in 24 s of game time.
  angle_ = std::fmod(angle_ + orbitSpeed * Time::deltaTime(), 360.0f);
  Place();
}

void CinematicCameraRig::Place() {
  GameObject* t = target_.get();
  if (!t) return;
  const Transform& tt = t->transform();
  const Vector3 tp = tt.position();
  const float yaw = glm::radians(tt.eulerAngles().y + 180 + angle_);  // 0: straight behind
  const Vector3 p = tp + Vector3(std::sin(yaw) * radius, height, std::cos(yaw) * radius);
  transform().SetPosition(p);
  transform().SetRotation(LookRotation(tp + Vector3(0, 1, 0) - p));
}

}  // namespace engine
