#pragma once
// Where along a path of points something is: the autopilots of cars and horses ask it every frame.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace engine {

namespace path_search {
// The first nearest of points[from, to) and its squared distance: by squared distance, the same
// order without a square root per point.
template <class Point>
std::pair<std::size_t, float> Best(const std::vector<Point>& points, const Vector3& at, std::size_t from,
                                   std::size_t to) {
  std::size_t index = from;
  float distance2 = 1e30f;
  for (std::size_t i = from; i < to; ++i) {
    const Vector3 d = points[i].position - at;
    const float d2 = glm::dot(d, d);
    if (d2 < distance2) distance2 = d2, index = i;
  }
  return {index, distance2};
}
}  // namespace path_search

// The index of the point nearest `at`, a point being anything with a `position`. Searched first from
// `behind` points before `progress` to `ahead` points after it, so a path that passes over itself does
// not confuse it; then the whole path when that window holds nothing within `reach` metres (a respawn).
template <class Point>
std::size_t NearestAlong(const std::vector<Point>& points, const Vector3& at, std::size_t progress, std::size_t behind,
                         std::size_t ahead, float reach) {
  const std::size_t from = progress > behind ? progress - behind : 0;
  auto [index, distance2] = path_search::Best(points, at, from, std::min(points.size(), progress + ahead));
  if (distance2 > reach * reach) index = path_search::Best(points, at, 0, points.size()).first;
  return index;
}

// NearestAlong for a path that stays as it is, with the same answer from far fewer points. Something
// that follows the path is nearly always within a few points of where it was, so only the points up to
// `near` either side of `progress` are looked at; every other point of the window is known (worked out
// once) to lie at least `clearance` from points[progress], so by the triangle inequality at least
// clearance - |at - points[progress]| from `at`. When that is clearly more than the best found, the
// best is the window's; otherwise the whole window is searched as NearestAlong does.
class NearestAlongPath {
 public:
  NearestAlongPath(std::size_t behind, std::size_t ahead, std::size_t near)
      : behind_(behind), ahead_(ahead), near_(std::min({near, behind, ahead - 1})) {}

  template <class Point>
  void Prepare(const std::vector<Point>& points) {
    const std::size_t n = points.size();
    clearance_.assign(n, std::numeric_limits<double>::infinity());
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t from = k > behind_ ? k - behind_ : 0, to = std::min(n, k + ahead_);
      double nearest2 = std::numeric_limits<double>::infinity();
      auto look = [&](std::size_t j0, std::size_t j1) {
        for (std::size_t j = j0; j < j1; ++j)
          nearest2 = std::min(nearest2, Distance2(points[j].position, points[k].position));
      };
      look(from, k > near_ ? k - near_ : 0);
      look(std::min(to, k + near_ + 1), to);
      clearance_[k] = std::sqrt(nearest2);
    }
  }
  bool PreparedFor(std::size_t size) const { return clearance_.size() == size; }

  template <class Point>
  std::size_t Find(const std::vector<Point>& points, const Vector3& at, std::size_t progress, float reach) const {
    if (progress >= points.size() || !PreparedFor(points.size()))
      return NearestAlong(points, at, progress, behind_, ahead_, reach);
    const std::size_t from = progress > near_ ? progress - near_ : 0;
    auto [index, distance2] = path_search::Best(points, at, from, std::min(points.size(), progress + near_ + 1));
    const double clearance = clearance_[progress];
    if (clearance != std::numeric_limits<double>::infinity()) {  // else the near points are the window
      // The squared distances are floats, each within a few parts in ten million of the true one; the
      // bound is in doubles. Leaving the rest out needs it ahead by far more than either error.
      const double off = std::sqrt(Distance2(at, points[progress].position));
      const double outside = clearance - off - 1e-6 * (clearance + off);
      if (!(outside > 0 && outside * outside > static_cast<double>(distance2) * (1 + 1e-5)))
        return NearestAlong(points, at, progress, behind_, ahead_, reach);
    }
    if (distance2 > reach * reach) index = path_search::Best(points, at, 0, points.size()).first;
    return index;
  }

 private:
  static double Distance2(const Vector3& a, const Vector3& b) {
    const double x = double(a.x) - b.x, y = double(a.y) - b.y, z = double(a.z) - b.z;
    return x * x + y * y + z * z;
  }
  std::size_t behind_, ahead_, near_;
  std::vector<double> clearance_;  // per point: the nearest point of its window beyond `near` steps
};

}  // namespace engine
