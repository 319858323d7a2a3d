/*
 * Orbits a target by yaw and pitch kept in degrees. Each late update adds the input to the wanted
 * angles, eases the shown angles, distance and look offset towards their goals, and then places
 * the camera behind the target along its own rotation. The damping speeds live in members because
 * each step continues from the last.
 */
#include "menus/VehicleSelCameraHandler.h"

#include <glm/glm.hpp>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/physics/Physics.h"

namespace {
float Damp(float current, float target, float& velocity, float smooth) {
  return engine::SmoothDamp(current, target, velocity, smooth, engine::Engine::Get().deltaTime());
}
// A sway that grows with the target's speed; nothing on a resting stand.
float Sway(float speed, float amplitude) {
  // PingPong runs from 0 to the amplitude, so taking off half centres it: amplitude 1 gives -0.5
  // to 0.5. Here speed is the rate of the swing; the callers multiply by the target's speed.
  return engine::PingPong(static_cast<float>(engine::Time::time()) * speed, amplitude) - amplitude / 2;
}
}  // namespace

void VehicleSelCameraHandler::Start() {
  // Replaces any offset set before Start.
  targetOffset = {0, 1, 0};
  const engine::Vector3 angles = transform().eulerAngles();
  x_ = xs_ = angles.y;
  // Brings a pitch above 180 to its negative form, so 350 becomes -10 and the limits compare
  // correctly.
  y_ = ys_ = angles.x > 180 ? angles.x - 360 : angles.x;
  if (target) body_ = target->gameObject().GetComponentInParent<engine::Rigidbody>();
}

void VehicleSelCameraHandler::LateUpdate() {
  if (!target) return;
  const float h = engine::Input::GetAxis("Horizontal");
  const float v = engine::Input::GetAxis("Vertical");
  x_ += h * xSensitivity * 0.02f;
  y_ -= v * ySensitivity * 0.02f;
  ox_ = Damp(ox_, h / 5, oxVel_, 0.1f);
  oy_ = Damp(oy_, v / 5, oyVel_, 0.1f);
  if (y_ < -360) y_ += 360;
  if (y_ > 360) y_ -= 360;
  y_ = engine::Clamp(y_, yMinLimit, yMaxLimit);
  // Only a negative pitch shortens the distance: -30 gives 2.5 - 1 = 1.5, while the default limits
  // of 10 to 60 leave it at cameraDistance.
  distance_ = Damp(distance_, engine::Clamp(y_ / 30, -100, 0) + cameraDistance, distanceVel_, 0.2f);
  const float speed = body_ ? glm::length(body_->velocity()) : 0.0f;
  xs_ = Damp(xs_, x_ + Sway(2, 1) * speed, xsVel_, smoothTime);
  ys_ = Damp(ys_, y_ + Sway(2, 0.5f) * speed, ysVel_, smoothTime);
  const engine::Quaternion rotation = engine::Euler(ys_, xs_, 0);
  transform().SetRotation(rotation);
  const engine::Vector3 goal = rotation * engine::Vector3(engine::Clamp(ox_, -0.4f, 0.4f), 0, 0) +
                               engine::Vector3(0, targetOffset.y - engine::Clamp(oy_, -0.2f, 0.2f), 0);
  look_.x = Damp(look_.x, goal.x, lookVel_.x, smoothRotate);
  look_.y = Damp(look_.y, goal.y, lookVel_.y, smoothRotate);
  look_.z = Damp(look_.z, goal.z, lookVel_.z, smoothRotate);
  if (updatePosition)
    transform().SetPosition(target->position() + look_ + rotation * engine::Vector3(targetOffset.x, 0, targetOffset.z) +
                            (rotation * engine::Vector3(0, 0, -1)) * distance_);
}
