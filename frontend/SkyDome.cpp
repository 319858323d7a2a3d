/*
 * Maps view directions to places in the two-disc sky picture and builds the dome from the same
 * mapping, so each vertex carries the spot its direction has there.
 */
#include "frontend/SkyDome.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace frontend {

glm::vec2 SkyPictureUv(const glm::vec3& dir, bool upper) {
  // Rounding can leave y just past 1, where acos would give NaN.
  const float fromPole = std::acos(std::clamp(upper ? dir.y : -dir.y, -1.0f, 1.0f));
  const glm::vec2 across(dir.x, dir.z);
  const float length = glm::length(across);
  // At the pole there is no way across to divide by; zero lands on the disc's centre.
  const glm::vec2 way = length > 1e-6f ? across / length : glm::vec2(0);
  const glm::vec2 local = 0.5f + 0.5f * kSkyDiscFill * (fromPole / (std::numbers::pi_v<float> / 2)) * way;
  return {local.x * 0.5f + (upper ? 0.0f : 0.5f), local.y};
}

SkyDomeData MakeSkyDome(int segments, int rings) {
  SkyDomeData d;
  for (const bool upper : {true, false}) {
    const auto first = static_cast<std::uint32_t>(d.vertices.size());
    // Ring 0 is the horizon, ring `rings` the pole (a ring of one point, kept whole so the quads stay quads).
    for (int ring = 0; ring <= rings; ++ring) {
      const float elevation = std::numbers::pi_v<float> / 2 * static_cast<float>(ring) / static_cast<float>(rings);
      for (int s = 0; s < segments; ++s) {
        const float around = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
        const glm::vec3 dir(std::cos(elevation) * std::cos(around), (upper ? 1.0f : -1.0f) * std::sin(elevation),
                            std::cos(elevation) * std::sin(around));
        const glm::vec2 uv = SkyPictureUv(dir, upper);
        d.vertices.push_back({{dir.x, dir.y, dir.z}, {uv.x, uv.y}});
      }
    }
    // The modulo closes the ring onto column 0, whose uv fits there too.
    const auto at = [&](int ring, int s) {
      return first + static_cast<std::uint32_t>(ring * segments + (s % segments));
    };
    // One index order serves both mirrored halves, so they wind opposite ways and face culling
    // would drop one.
    for (int ring = 0; ring < rings; ++ring)
      for (int s = 0; s < segments; ++s)
        d.indices.insert(d.indices.end(), {at(ring, s), at(ring, s + 1), at(ring + 1, s + 1), at(ring, s),
                                           at(ring + 1, s + 1), at(ring + 1, s)});
  }
  return d;
}

}  // namespace frontend
