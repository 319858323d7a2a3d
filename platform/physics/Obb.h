#pragma once
// Oriented boxes and the swept overlap test that trigger volumes use.
#include <glm/mat3x3.hpp>

#include "platform/Math.h"

namespace engine::physics {

struct Pose {
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};

  Vector3 operator*(const Vector3& p) const { return position + rotation * p; }
  Pose operator*(const Pose& o) const {
    return {position + rotation * o.position, glm::normalize(rotation * o.rotation)};
  }
  Pose Inverse() const {
    const Quaternion inv = glm::inverse(rotation);
    return {inv * -position, inv};
  }
  bool operator==(const Pose&) const = default;
};

struct Obb {
  Vector3 center{0, 0, 0};
  glm::mat3 axes{1.0f};  // unit columns
  Vector3 half{0.5f, 0.5f, 0.5f};

  static Obb From(const Pose& pose, const Vector3& halfExtents) {
    return {pose.position, glm::mat3_cast(pose.rotation), halfExtents};
  }
  // The box placed by `pose` (a box given in the frame that pose maps to the world).
  Obb Transformed(const Pose& pose) const { return Transformed(pose, glm::mat3_cast(pose.rotation)); }
  // The same, with the pose's rotation as a matrix already (several boxes of one body).
  Obb Transformed(const Pose& pose, const glm::mat3& rotation) const { return {pose * center, rotation * axes, half}; }
  // Half size of the world-aligned box around it.
  Vector3 AabbHalf() const {
    Vector3 h(0);
    for (int i = 0; i < 3; ++i) h += glm::abs(axes[i]) * half[i];
    return h;
  }
};

struct Interval {
  float enter = 0, exit = 0;  // fractions of the motion, inside [0, 1]
};

// When does box `a`, moving by `motion` (its centre goes from a.center to a.center + motion, its
// orientation fixed), overlap the resting box `b`? False when it never does within the motion.
// Touching faces count as overlapping. `firstAxis`, if given, is the separating axis (0-14) to try first
// and is set to the one that told the boxes apart: boxes that pass close by step after step are told
// apart by the first axis tried.
bool SweptOverlap(const Obb& a, const Vector3& motion, const Obb& b, Interval* when, int* firstAxis = nullptr);
inline bool Overlaps(const Obb& a, const Obb& b) {
  Interval i;
  return SweptOverlap(a, Vector3(0), b, &i);
}

}  // namespace engine::physics
