#include "gameplay/Rotate.h"

#include "platform/Engine.h"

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
  transform().SetRotation(glm::angleAxis(glm::radians(angle.y), engine::Vector3(0, 1, 0)) * tilt_);
}
