#include "gameplay/TrackMover.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

engine::Vector3 TrackMover::PositionAt(double levelTime) const {
  const double phase = 2 * 3.14159265358979 * levelTime / period;
  return origin + axis * (amplitude * static_cast<float>(std::sin(phase)));
}

void TrackMover::Start() {
  steps_ = 0;
}

void TrackMover::FixedUpdate() {
  // The step about to run ends one fixed step later: move there, so the body arrives on time.
  ++steps_;
  const double t = static_cast<double>(steps_) * engine::Time::fixedDeltaTime();
  if (auto* body = GetComponent<engine::Rigidbody>())
    body->MovePosition(PositionAt(t));
  else
    transform().SetPosition(PositionAt(t));
}
