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

bool SweptOverlap(const Obb& a, const Vector3& motion, const Obb& b, Interval* when, int* firstAxis) {
  // Separating axes of two boxes of fixed orientation: 3 + 3 face normals and 9 edge cross products.
  // Along each axis the projected distance moves linearly with the motion, so each axis allows one
  // interval of the motion; the boxes overlap where all intervals meet. The interval's ends are
  // ratios, so an axis need not be of unit length: `scale2` is its squared length. Where the
  // intervals meet does not depend on the order the axes are tried in.
  float lo = 0, hi = 1;
  const Vector3 offset = a.center - b.center;
  auto allows = [&](const Vector3& l, float reach, float scale2) {
    const float d = glm::dot(offset, l);
    const float v = glm::dot(motion, l);
    if (v * v < 1e-18f * scale2) return std::abs(d) <= reach;
    float t0 = (-reach - d) / v, t1 = (reach - d) / v;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    return lo <= hi;
  };
  // Axis k: 0-5 the faces, each of a's axes followed by b's; 6-14 a's axis (k-6)/3 across b's (k-6)%3.
  // A box's own axes are of unit length and reach its half size along them.
  auto axis = [&](int k) {
    if (k < 6) {
      const int i = k / 2;
      return k % 2 == 0 ? allows(a.axes[i], a.half[i] + Radius(b, a.axes[i]), 1)
                        : allows(b.axes[i], Radius(a, b.axes[i]) + b.half[i], 1);
    }
    const Vector3 l = glm::cross(a.axes[(k - 6) / 3], b.axes[(k - 6) % 3]);
    const float len2 = glm::dot(l, l);
    if (len2 < 1e-12f) return true;  // parallel edges: the face axes decide
    return allows(l, Radius(a, l) + Radius(b, l), len2);
  };
  const int first = firstAxis ? *firstAxis : 0;
  bool apart = !axis(first);
  for (int k = 0; !apart && k < 15; ++k)
    if (k != first && !axis(k)) {
      apart = true;
      if (firstAxis) *firstAxis = k;
    }
  if (apart) return false;
  if (when) *when = {lo, hi};
  return true;
}

}  // namespace engine::physics
