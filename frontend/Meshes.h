#pragma once
// The unit meshes a MeshRenderer names, made once on the CPU: positions, normals and texture
// coordinates. Triangles wind so that (b - a) x (c - a) points out of the surface in world space.
#include <cstdint>
#include <vector>

#include "platform/render/Render.h"

namespace frontend {

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];  // v = 0 at the bottom of the picture
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Box: the cube -0.5..0.5. Wedge: a ramp on the box's floor rising along +Z to the top of its back
// face. Cylinder: radius 0.5, axis Y from -0.5 to 0.5. Quad: the XY square, facing -Z. Sphere:
// radius 0.5. ChamferBox: the cube with its edges bevelled by 0.12. Frustum: the cube with its top
// face narrowed to 0.8 of the width and 0.6 of the length.
MeshData MakeMesh(engine::MeshKind kind);

// The round meshes (Cylinder, Sphere) have kRoundSegments around. For what is seen from far away they
// can be made with fewer (at least 3); the other kinds are as MakeMesh makes them.
constexpr int kRoundSegments = 24;
bool IsRound(engine::MeshKind kind);
MeshData MakeMesh(engine::MeshKind kind, int segments);

// The fewest segments (in a few steps up to kRoundSegments) with which a round mesh of `radius` seen from
// `distance` keeps its outline within `tolerance` radians of the full one: a polygon of n sides falls
// inside its circle by r (1 - cos(pi / n)), about r (pi / n)^2 / 2.
inline constexpr int kSegmentSteps[] = {6, 8, 12, 16, kRoundSegments};
int SegmentsFor(float radius, float distance, float tolerance);

}  // namespace frontend
