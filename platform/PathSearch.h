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
  auto best = [&](std::size_t from, std::size_t to) {
    std::size_t index = from;
    float distance = 1e30f;
    for (std::size_t i = from; i < to; ++i) {
      const float d = glm::length(points[i].position - at);
      if (d < distance) distance = d, index = i;
    }
    return std::pair{index, distance};
  };
  const std::size_t from = progress > behind ? progress - behind : 0;
  auto [index, distance] = best(from, std::min(points.size(), progress + ahead));
  if (distance > reach) index = best(0, points.size()).first;
  return index;
}

}  // namespace engine
