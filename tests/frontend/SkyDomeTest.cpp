#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "frontend/SkyDome.h"

namespace frontend {
namespace {

TEST(SkyDome, DirectionsLandInTheirHalfsDisc) {
  const float s = std::sqrt(0.5f);
  struct Case {
    glm::vec3 dir;
    bool upper;
    glm::vec2 uv;
  };
  const float rim = 0.25f * kSkyDiscFill;  // the horizon's radius in a half, in the picture's u
  const Case cases[] = {
      {{0, 1, 0}, true, {0.25f, 0.5f}},            // straight up: the upper disc's centre
      {{0, -1, 0}, false, {0.75f, 0.5f}},          // straight down: the lower disc's centre
      {{1, 0, 0}, true, {0.25f + rim, 0.5f}},      // the horizon, on the disc's rim
      {{0, 0, 1}, true, {0.25f, 0.5f + 2 * rim}},  // v spans the half's whole height
      {{-1, 0, 0}, false, {0.75f - rim, 0.5f}},    // the same rim from below
      {{s, s, 0}, true, {0.25f + rim / 2, 0.5f}},  // angle from the pole grows evenly
      {{0, -s, -s}, false, {0.75f, 0.5f - rim}},   // ... in the lower half too
  };
  for (const Case& c : cases) {
    const glm::vec2 uv = SkyPictureUv(c.dir, c.upper);
    EXPECT_NEAR(uv.x, c.uv.x, 1e-5f) << c.dir.x << " " << c.dir.y << " " << c.dir.z;
    EXPECT_NEAR(uv.y, c.uv.y, 1e-5f) << c.dir.x << " " << c.dir.y << " " << c.dir.z;
  }
}

// A triangle with corners in both halves would smear the whole picture across its piece of sky.
TEST(SkyDome, EveryTriangleKeepsToOneHalfAndItsSideOfTheHorizon) {
  const SkyDomeData dome = MakeSkyDome(12, 5);
  ASSERT_EQ(dome.indices.size() % 3, 0u);
  for (std::size_t i = 0; i < dome.indices.size(); i += 3) {
    int upperCorners = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      ASSERT_LT(dome.indices[i + k], dome.vertices.size());
      const SkyVertex& v = dome.vertices[dome.indices[i + k]];
      EXPECT_NEAR(glm::length(glm::vec3(v.direction[0], v.direction[1], v.direction[2])), 1.0f, 1e-5f);
      const bool upper = v.uv[0] < 0.5f;
      upperCorners += upper;
      EXPECT_GE(v.direction[1], upper ? -1e-6f : -1.0f);
      EXPECT_LE(v.direction[1], upper ? 1.0f : 1e-6f);
    }
    EXPECT_TRUE(upperCorners == 0 || upperCorners == 3) << "triangle " << i / 3;
  }
}

}  // namespace
}  // namespace frontend
