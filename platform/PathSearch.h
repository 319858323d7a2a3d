#pragma once
// Where along a path of points something is: the autopilots of cars and horses ask it every frame.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace engine {

// The index of the point nearest `at`, a point being anything with a `position`. Searched first from
// `behind` points before `progress` to `ahead` points after it, so a path that passes over itself does
// not confuse it; then the whole path when that window holds nothing within `reach` metres (a respawn).
template <class Point>
std::size_t NearestAlong(const std::vector<Point>& points, const Vector3& at, std::size_t progress, std::size_t behind,
                         std::size_t ahead, float reach) {
  // By squared distance: the same order, without a square root per point.
  auto best = [&](std::size_t from, std::size_t to) {
    std::size_t index = from;
    float distance2 = 1e30f;
    for (std::size_t i = from; i < to; ++i) {
      const Vector3 d = points[i].position - at;
      const float d2 = glm::dot(d, d);
      if (d2 < distance2) distance2 = d2, index = i;
    }
    return std::pair{index, distance2};
  };
  const std::size_t from = progress > behind ? progress - behind : 0;
  auto [index, distance2] = best(from, std::min(points.size(), progress + ahead));
  if (distance2 > reach * reach) index = best(0, points.size()).first;
  return index;
}

}  // namespace engine
