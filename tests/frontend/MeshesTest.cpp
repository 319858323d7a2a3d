#include <gtest/gtest.h>

#include <cmath>

#include "frontend/Meshes.h"

using engine::MeshKind;
using glm::vec3;

namespace {
vec3 P(const frontend::MeshVertex& v) {
  return {v.position[0], v.position[1], v.position[2]};
}
vec3 N(const frontend::MeshVertex& v) {
  return {v.normal[0], v.normal[1], v.normal[2]};
}
}  // namespace

// Every triangle must face out of the mesh: the renderer culls by this winding, so a wrong one
// shows a hole (or the inside of a box) on screen.
TEST(Meshes, TrianglesFaceOutwardWithUnitNormalsInsideTheUnitCube) {
  for (MeshKind kind : engine::kMeshKinds) {
    const frontend::MeshData m = frontend::MakeMesh(kind);
    SCOPED_TRACE(static_cast<int>(kind));
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The solids are convex: the centre of their volume is inside every face's back half-space.
    vec3 centre(0);
    if (kind == MeshKind::Wedge) centre = {0, -1.0f / 6, 1.0f / 6};
    if (kind == MeshKind::Dome) centre = {0, 0.1875f, 0};  // 3/8 of the radius above the floor
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const auto& a = m.vertices[m.indices[i]];
      const auto& b = m.vertices[m.indices[i + 1]];
      const auto& c = m.vertices[m.indices[i + 2]];
      const vec3 face = glm::cross(P(b) - P(a), P(c) - P(a));
      ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << i / 3;
      if (kind == MeshKind::Quad) {
        EXPECT_NE(face.z, 0) << "the quad faces along Z";
      } else {
        EXPECT_GT(glm::dot(face, (P(a) + P(b) + P(c)) / 3.0f - centre), 0) << "triangle " << i / 3;
      }
      EXPECT_GT(glm::dot(face, N(a)), 0) << "normal against the winding, triangle " << i / 3;
    }
    for (const auto& v : m.vertices) {
      EXPECT_NEAR(glm::length(N(v)), 1.0f, 1e-4f);
      for (float c : v.position) EXPECT_LE(std::abs(c), 0.5f + 1e-5f);
      for (float t : v.uv) {
        EXPECT_GE(t, -1e-5f);
        EXPECT_LE(t, 1 + 1e-5f);
      }
    }
  }
}

// Meshes are drawn culled, so a flag seen from behind needs a face of its own turned that way.
TEST(Meshes, QuadHasAFaceEachWay) {
  const frontend::MeshData m = frontend::MakeMesh(MeshKind::Quad);
  int towardMinusZ = 0, towardPlusZ = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const vec3 face = glm::cross(P(m.vertices[m.indices[i + 1]]) - P(m.vertices[m.indices[i]]),
                                 P(m.vertices[m.indices[i + 2]]) - P(m.vertices[m.indices[i]]));
    (face.z < 0 ? towardMinusZ : towardPlusZ) += 1;
  }
  EXPECT_EQ(towardMinusZ, 2);
  EXPECT_EQ(towardPlusZ, 2);
}

TEST(Meshes, WedgeRisesAlongZToTheTopOfItsBackWall) {
  const frontend::MeshData m = frontend::MakeMesh(MeshKind::Wedge);
  for (const auto& v : m.vertices) {
    const vec3 p = P(v);
    if (p.y > 0.49f) {
      EXPECT_NEAR(p.z, 0.5f, 1e-5f) << "only the back edge is at the top";
    }
  }
}
