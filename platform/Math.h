#pragma once
// Vector and rotation types of the engine: glm underneath, engine names on top.
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color Cyan() { return {0, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
};

inline Quaternion Identity() {
  return Quaternion(1, 0, 0, 0);
}

// Euler angles in degrees, applied Z, then X, then Y (the usual game-engine convention).
Quaternion Euler(float xDeg, float yDeg, float zDeg);
inline Quaternion Euler(const Vector3& deg) {
  return Euler(deg.x, deg.y, deg.z);
}
Vector3 EulerAngles(const Quaternion& q);  // degrees, each in [0, 360)
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
float PingPong(float t, float length);
float Clamp(float v, float lo, float hi);

}  // namespace engine
