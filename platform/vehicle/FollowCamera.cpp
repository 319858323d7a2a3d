#include "platform/vehicle/FollowCamera.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {

namespace {
float LerpAngle(float from, float to, float t) {
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return from + delta * std::clamp(t, 0.0f, 1.0f);
}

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

void FollowCamera::SetTarget(VehicleController* vehicle) {
  target_ = vehicle;
  snapNext_ = true;
  hasCinematicSpot_ = false;
}

void FollowCamera::ChangeCamera() {
  SetCameraMode(static_cast<CameraMode>((static_cast<int>(cameraMode) + 1) % kModeCount));
}

void FollowCamera::SetCameraMode(CameraMode mode) {
  if (mode != cameraMode) snapNext_ = true;
  cameraMode = mode;
  hasCinematicSpot_ = false;
}

void FollowCamera::SetCinematic(bool on, float duration) {
  if (on) {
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
  const Vector3 look = tp + Vector3(0, lookHeight, 0);
  Transform& me = transform();
  switch (cameraMode) {
    case CameraMode::ThirdPerson: {
      const float wantedYaw = glm::degrees(std::atan2(flat.x, flat.z));
      yaw_ = snap ? wantedYaw : LerpAngle(yaw_, wantedYaw, rotationDamping * dt);
      const float wantedHeight = tp.y + height;
      currentHeight_ =
          snap ? wantedHeight
               : currentHeight_ + (wantedHeight - currentHeight_) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
      const float yaw = glm::radians(yaw_);
      Vector3 p = tp - Vector3(std::sin(yaw), 0, std::cos(yaw)) * distance;
      p.y = currentHeight_;
      me.SetPosition(p);
      me.SetRotation(LookRotation(look - p));
      break;
    }
    case CameraMode::FirstPerson:
      me.SetPosition(tt.TransformPoint(firstPersonOffset));
      me.SetRotation(tt.rotation());
      break;
    case CameraMode::TopDown: {
      const Vector3 p = tp + Vector3(0, topDownHeight, 0) - flat * 2.0f;
      me.SetPosition(p);
      me.SetRotation(LookRotation(tp - p, flat));
      break;
    }
    case CameraMode::Cinematic: {
      // A spot beside the road ahead; once the vehicle has passed far enough, the next one.
      if (!hasCinematicSpot_ || glm::length(cinematicSpot_ - tp) > cinematicRange) {
        cinematicSpot_ = tp + flat * (cinematicRange * 0.6f) + flatRight * 7.0f + Vector3(0, 2.5f, 0);
        hasCinematicSpot_ = true;
      }
      me.SetPosition(cinematicSpot_);
      me.SetRotation(LookRotation(look - cinematicSpot_));
      break;
    }
  }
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
