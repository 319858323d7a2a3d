#include "platform/physics/Obb.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {
float Radius(const Obb& box, const Vector3& axis) {
  return box.half.x * std::abs(glm::dot(axis, box.axes[0])) + box.half.y * std::abs(glm::dot(axis, box.axes[1])) +
         box.half.z * std::abs(glm::dot(axis, box.axes[2]));
}
}  // namespace

bool SweptOverlap(const Obb& a, const Vector3& motion, const Obb& b, Interval* when) {
  // Separating axes of two boxes of fixed orientation: 3 + 3 face normals and 9 edge cross products.
  // Along each axis the projected distance moves linearly with the motion, so each axis allows one
  // interval of the motion; the boxes overlap where all intervals meet. The interval's ends are
  // ratios, so an axis need not be of unit length: `scale2` is its squared length.
  float lo = 0, hi = 1;
  const Vector3 offset = a.center - b.center;
  auto axis = [&](const Vector3& l, float reach, float scale2) {
    const float d = glm::dot(offset, l);
    const float v = glm::dot(motion, l);
    if (v * v < 1e-18f * scale2) return std::abs(d) <= reach;
    float t0 = (-reach - d) / v, t1 = (reach - d) / v;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    return lo <= hi;
  };
  // A box's own axes are of unit length and reach its half size along them.
  for (int i = 0; i < 3; ++i)
    if (!axis(a.axes[i], a.half[i] + Radius(b, a.axes[i]), 1) || !axis(b.axes[i], Radius(a, b.axes[i]) + b.half[i], 1))
      return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Vector3 l = glm::cross(a.axes[i], b.axes[j]);
      const float len2 = glm::dot(l, l);
      if (len2 < 1e-12f) continue;  // parallel edges: the face axes decide
      if (!axis(l, Radius(a, l) + Radius(b, l), len2)) return false;
    }
  if (when) *when = {lo, hi};
  return true;
}

}  // namespace engine::physics
