/*
 * Converts between Euler angles, directions and quaternions, and supplies small scalar helpers for
 * smoothing, bouncing and clamping.
 */
#include "platform/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quaternion Euler(float xDeg, float yDeg, float zDeg) {
  const Quaternion qx = glm::angleAxis(glm::radians(xDeg), Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(glm::radians(yDeg), Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(glm::radians(zDeg), Vector3(0, 0, 1));
  // The rightmost factor acts first on a vector: Z, then X, then Y. EulerAngles relies on this
  // order.
  return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
  // Inverse of Euler(): rotation order Y * X * Z.
  const glm::mat3 m = glm::mat3_cast(q);
  // Rounding can push the value just past 1, where asin would return NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near 90 degrees of pitch, Y and Z turn about the same axis, so the whole turn is given to Y
    // and Z is set to 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float rad) {
    float d = glm::degrees(rad);
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float len = glm::length(forward);
  // Too short to give a direction, so no rotation is returned instead of dividing by almost zero.
  if (len < 1e-6f) return Identity();
  const Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);  // forward parallel to up
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  // The floor keeps omega finite when `smoothTime` is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step passed the target, or started on it: the result then stops there and the
  // velocity becomes 0.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = deltaTime > 0 ? (output - target) / deltaTime : 0;
  }
  return output;
}

float PingPong(float t, float length) {
  if (length <= 0) return 0;
  const float period = length * 2;
  float m = std::fmod(t, period);
  // fmod keeps the sign of `t`. With length 2, t = -1 becomes 3 and gives 1, the same as t = 3.
  if (m < 0) m += period;
  return length - std::abs(m - length);
}

float Clamp(float v, float lo, float hi) {
  return std::min(std::max(v, lo), hi);
}

}  // namespace engine
