/*
 * Checks the wheels each frame and, with none on the ground, schedules a righting step, which in
 * turn slows time and schedules its return to normal.
 */
#include "gameplay/SetCarBehaviour.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/vehicle/VehicleController.h"

SetCarBehaviour::SetCarBehaviour() {
  Expose("CarRotSet", &SetCarBehaviour::CarRotSet);
  Expose("ResetButton", &SetCarBehaviour::ResetButton);
  Expose("RestoreTimeScale", &SetCarBehaviour::RestoreTimeScale);
}

bool SetCarBehaviour::Grounded() const {
  // Null entries are skipped, and an empty list counts as airborne.
  for (const engine::WheelCollider* w : wheelColliders)
    if (w && w->isGrounded()) return true;
  return false;
}

void SetCarBehaviour::Update() {
  if (!Grounded()) Invoke("CarRotSet", 0.5f);
}

engine::Quaternion SetCarBehaviour::UprightKeepingHeading(const engine::Quaternion& current) {
  const engine::Vector3 forward = current * engine::Vector3(0, 0, 1);
  // Only the horizontal part of forward counts: (1, 0, 0) gives a yaw of 90 degrees, whatever the
  // pitch or roll.
  const float yaw = std::atan2(forward.x, forward.z);
  return glm::angleAxis(yaw, engine::Vector3(0, 1, 0));
}

void SetCarBehaviour::CarRotSet() {
  const engine::Quaternion target = UprightKeepingHeading(transform().rotation());
  // The target is a world rotation, so the parent's rotation is taken out before it is blended
  // with the local one.
  const engine::Quaternion local =
      transform().parent() ? glm::inverse(transform().parent()->rotation()) * target : target;
  transform().SetLocalRotation(glm::slerp(transform().localRotation(), local, 2.5f * engine::Time::fixedDeltaTime()));
  engine::Time::SetTimeScale(0.92f);
  Invoke("RestoreTimeScale", 2);
}

void SetCarBehaviour::RestoreTimeScale() {
  engine::Time::SetTimeScale(1);
}

void SetCarBehaviour::ResetButton() {
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
}
