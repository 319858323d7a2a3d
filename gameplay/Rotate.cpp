#include "gameplay/Rotate.h"

#include <cstring>

#include "platform/Engine.h"

namespace {
// The last turn worked out: its inputs and the local rotation they give. A row of coins starts
// together under parents turned alike, so every coin after the first turns to the very same pose; it
// takes that pose instead of working out the sine, the cosine and the placement again. Compared by
// bits, so only the very same inputs give the same result.
struct Turn {
  float angle = 0;
  engine::Quaternion tilt{1, 0, 0, 0};
  engine::Quaternion parentRotation{1, 0, 0, 0};
  bool hasParent = false;
  engine::Quaternion local{1, 0, 0, 0};
  bool known = false;
};
thread_local Turn lastTurn;

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Rotate::Start() {
  angle = transform().eulerAngles();
}

void Rotate::Update() {
  angle.y += 100 * engine::Time::deltaTime();
  // Euler(x, y, z) is the turn about up times the tilt of x and z, which stays as it is.
  if (angle.x != tiltOf_.x || angle.z != tiltOf_.y || !tiltKnown_) {
    tilt_ = engine::Euler(angle.x, 0, angle.z);
    tiltOf_ = {angle.x, angle.z};
    tiltKnown_ = true;
  }
  engine::Transform& t = transform();
  const engine::Transform* parent = t.parent();
  const engine::Quaternion parentRotation = parent ? parent->rotation() : engine::Quaternion(1, 0, 0, 0);
  Turn& last = lastTurn;
  if (last.known && last.hasParent == (parent != nullptr) && SameBits(last.angle, angle.y) &&
      SameBits(last.tilt, tilt_) && SameBits(last.parentRotation, parentRotation)) {
    t.SetLocalRotation(last.local);
    return;
  }
  const engine::Quaternion world = glm::angleAxis(glm::radians(angle.y), engine::Vector3(0, 1, 0)) * tilt_;
  // Placed as SetRotation places it, with the very same arithmetic, but with the parent's inverse
  // kept while the parent does not turn (most never do).
  engine::Quaternion local = world;
  if (parent) {
    if (!inverseKnown_ || !SameBits(inverseOf_, parentRotation)) {
      parentInverse_ = glm::inverse(parentRotation);
      inverseOf_ = parentRotation;
      inverseKnown_ = true;
    }
    local = glm::normalize(parentInverse_ * world);
  }
  t.SetLocalRotation(local);
  last = {angle.y, tilt_, parentRotation, parent != nullptr, local, true};
}
