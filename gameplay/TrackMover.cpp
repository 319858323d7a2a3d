#include "gameplay/TrackMover.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

engine::Vector3 TrackMover::PositionAt(double levelTime) const {
  const double phase = 2 * 3.14159265358979 * levelTime / period;
  return origin + axis * (amplitude * static_cast<float>(std::sin(phase)));
}

engine::Quaternion TrackMover::RotationAt(double levelTime) const {
  // Whole turns taken out first, so a long level keeps its precision.
  const double degrees = std::fmod(static_cast<double>(spin) * levelTime, 360.0);
  return engine::Euler(0, static_cast<float>(degrees), 0) * rotation;
}

void TrackMover::Start() {
  steps_ = 0;
}

void TrackMover::FixedUpdate() {
  // The step about to run ends one fixed step later: move there, so the body arrives on time.
  ++steps_;
  const double t = static_cast<double>(steps_) * engine::Time::fixedDeltaTime();
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->MovePosition(PositionAt(t));
    if (spin != 0) body->MoveRotation(RotationAt(t));
  } else {
    transform().SetPosition(PositionAt(t));
    if (spin != 0) transform().SetRotation(RotationAt(t));
  }
}
