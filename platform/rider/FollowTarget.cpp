/*
 * Steers a horse towards a target by writing its input fields each fixed step, with riding input
 * switched off so they are not overwritten. Disabling it zeroes the steering and hands the inputs
 * back.
 */
#include "platform/rider/FollowTarget.h"

#include <cmath>

#include "platform/rider/HorseController.h"

namespace engine {

void FollowTarget::FixedUpdate() {
  auto* horse = GetComponent<HorseController>();
  if (!horse || !target) return;
  horse->readRidingInput = false;
  Vector3 to = target->transform().position() - transform().position();
  to.y = 0;
  const Vector3 f = transform().forward();
  // Signed angle to the target, positive to the right; 10 degrees gives a turn input of 0.5.
  const float angle = glm::degrees(std::atan2(f.z * to.x - f.x * to.z, f.x * to.x + f.z * to.z));
  const bool far = glm::length(to) > stopDistance;
  horse->forwardInput = far && std::abs(angle) < 60 ? 1.0f : 0.0f;
  horse->turnInput = far ? std::clamp(angle / 20, -1.0f, 1.0f) : 0.0f;
}

void FollowTarget::OnDisable() {
  if (auto* horse = GetComponent<HorseController>()) {
    horse->forwardInput = horse->turnInput = 0;
    horse->readRidingInput = true;
  }
}

}  // namespace engine
