#include "platform/physics/Obb.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

Vector3 Obb::AabbHalf() const {
  Vector3 h(0);
  for (int i = 0; i < 3; ++i) h += glm::abs(axes[i]) * half[i];
  return h;
}

namespace {
float Radius(const Obb& box, const Vector3& axis) {
  return box.half.x * std::abs(glm::dot(axis, box.axes[0])) + box.half.y * std::abs(glm::dot(axis, box.axes[1])) +
         box.half.z * std::abs(glm::dot(axis, box.axes[2]));
}
}  // namespace

bool SweptOverlap(const Obb& a, const Vector3& motion, const Obb& b, Interval* when) {
  // Separating axes of two boxes of fixed orientation: 3 + 3 face normals and 9 edge cross products.
  // Along each axis the projected distance moves linearly with the motion, so each axis allows one
  // interval of the motion; the boxes overlap where all intervals meet.
  float lo = 0, hi = 1;
  const Vector3 offset = a.center - b.center;
  auto axis = [&](Vector3 l) {
    const float len = glm::length(l);
    if (len < 1e-6f) return true;  // parallel edges: the face axes decide
    l /= len;
    const float reach = Radius(a, l) + Radius(b, l);
    const float d = glm::dot(offset, l);
    const float v = glm::dot(motion, l);
    if (std::abs(v) < 1e-9f) return std::abs(d) <= reach;
    float t0 = (-reach - d) / v, t1 = (reach - d) / v;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    return lo <= hi;
  };
  for (int i = 0; i < 3; ++i)
    if (!axis(a.axes[i]) || !axis(b.axes[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!axis(glm::cross(a.axes[i], b.axes[j]))) return false;
  if (when) *when = {lo, hi};
  return true;
}

}  // namespace engine::physics
