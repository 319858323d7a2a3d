#include "frontend/Meshes.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {
using glm::vec2;
using glm::vec3;

constexpr float kPi = 3.14159265358979f;

struct Builder {
  MeshData data;

  std::uint32_t Vertex(vec3 p, vec3 n, vec2 uv) {
    data.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}});
    return static_cast<std::uint32_t>(data.vertices.size() - 1);
  }
  // Adds a triangle turned so that it faces `outward`.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, vec3 outward) {
    const auto P = [&](std::uint32_t i) {
      const auto& v = data.vertices[i].position;
      return vec3(v[0], v[1], v[2]);
    };
    if (glm::dot(glm::cross(P(b) - P(a), P(c) - P(a)), outward) < 0) std::swap(b, c);
    data.indices.insert(data.indices.end(), {a, b, c});
  }
  // A flat four-cornered face; corners in order around it, uv (0,0) (1,0) (1,1) (0,1).
  void Face(vec3 a, vec3 b, vec3 c, vec3 d, vec3 n) {
    const auto ia = Vertex(a, n, {0, 0}), ib = Vertex(b, n, {1, 0}), ic = Vertex(c, n, {1, 1}),
               id = Vertex(d, n, {0, 1});
    Triangle(ia, ib, ic, n);
    Triangle(ia, ic, id, n);
  }
};

MeshData Box() {
  Builder b;
  const float h = 0.5f;
  // Each face seen from outside: uv u to the right, v up.
  b.Face({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});  // front (-Z)
  b.Face({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});       // back (+Z)
  b.Face({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});       // right
  b.Face({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});  // left
  b.Face({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});       // top
  b.Face({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});  // bottom
  return std::move(b.data);
}

MeshData Wedge() {
  Builder b;
  const float h = 0.5f;
  const vec3 slope = glm::normalize(vec3(0, 1, -1));
  b.Face({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slope);         // the ramp
  b.Face({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});       // back wall
  b.Face({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});  // floor
  for (float x : {-h, h}) {
    const vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
    const auto a = b.Vertex({x, -h, -h}, n, {0, 0}), c = b.Vertex({x, -h, h}, n, {1, 0}),
               d = b.Vertex({x, h, h}, n, {1, 1});
    b.Triangle(a, c, d, n);
  }
  return std::move(b.data);
}

MeshData Cylinder(int segments = kRoundSegments) {
  Builder b;
  const float r = 0.5f, h = 0.5f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const vec3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
    const float u0 = static_cast<float>(i) / static_cast<float>(segments);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    const auto p = b.Vertex(n0 * r + vec3(0, -h, 0), n0, {u0, 0}), q = b.Vertex(n1 * r + vec3(0, -h, 0), n1, {u1, 0}),
               s = b.Vertex(n1 * r + vec3(0, h, 0), n1, {u1, 1}), t = b.Vertex(n0 * r + vec3(0, h, 0), n0, {u0, 1});
    const vec3 mid = glm::normalize(n0 + n1);
    b.Triangle(p, q, s, mid);
    b.Triangle(p, s, t, mid);
    for (float y : {-h, h}) {
      const vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
      const auto c = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
      const auto e0 = b.Vertex(n0 * r + vec3(0, y, 0), n, {0.5f + n0.x / 2, 0.5f + n0.z / 2});
      const auto e1 = b.Vertex(n1 * r + vec3(0, y, 0), n, {0.5f + n1.x / 2, 0.5f + n1.z / 2});
      b.Triangle(c, e0, e1, n);
    }
  }
  return std::move(b.data);
}

// The box with its edges cut away by `cut` (of the unit size) on every side: six inset faces, a
// sloped strip along each of the twelve edges and a small triangle at each of the eight corners.
MeshData ChamferBox(float cut = 0.12f) {
  Builder b;
  const float h = 0.5f, i = 0.5f - cut;
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (float s : {-1.0f, 1.0f}) {
      const auto P = [&](float a, float c) {
        vec3 p(0);
        p[axis] = s * h;
        p[u] = a;
        p[v] = c;
        return p;
      };
      vec3 n(0);
      n[axis] = s;
      b.Face(P(-i, -i), P(i, -i), P(i, i), P(-i, i), n);
      // The strips between this face and the next axis's faces.
      for (float t : {-1.0f, 1.0f}) {
        vec3 e0(0), e1(0), e2(0), e3(0);
        e0[axis] = s * h, e0[u] = t * i, e0[v] = -i;
        e1[axis] = s * h, e1[u] = t * i, e1[v] = i;
        e2[axis] = s * i, e2[u] = t * h, e2[v] = i;
        e3[axis] = s * i, e3[u] = t * h, e3[v] = -i;
        vec3 en(0);
        en[axis] = s, en[u] = t;
        b.Face(e0, e1, e2, e3, glm::normalize(en));
      }
    }
  }
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f}) {
        const vec3 n = glm::normalize(vec3(x, y, z));
        const auto a = b.Vertex({x * h, y * i, z * i}, n, {0, 0});
        const auto c = b.Vertex({x * i, y * h, z * i}, n, {1, 0});
        const auto d = b.Vertex({x * i, y * i, z * h}, n, {0.5f, 1});
        b.Triangle(a, c, d, n);
      }
  return std::move(b.data);
}

// The box with its top face narrowed to `top` of the width (X) and `topLength` of the length (Z),
// centred: the four sides slope in, as a cabin's windows do.
MeshData Frustum(float top = 0.8f, float topLength = 0.6f) {
  Builder b;
  const float h = 0.5f, tx = h * top, tz = h * topLength;
  const vec3 lo[4] = {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}};
  const vec3 hi[4] = {{-tx, h, -tz}, {tx, h, -tz}, {tx, h, tz}, {-tx, h, tz}};
  b.Face(hi[0], hi[1], hi[2], hi[3], {0, 1, 0});
  b.Face(lo[3], lo[2], lo[1], lo[0], {0, -1, 0});
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    const vec3 normal = glm::normalize(glm::cross(lo[n] - lo[k], hi[k] - lo[k]));
    // Outward is the way from the centre to the middle of the side's bottom edge.
    const vec3 out = glm::dot(normal, lo[k] + lo[n]) < 0 ? -normal : normal;
    b.Face(lo[k], lo[n], hi[n], hi[k], out);
  }
  return std::move(b.data);
}

// Flags and signs are seen from both sides: the quad has a face each way, each lit as it faces, so that it
// is drawn culled like every other mesh (the back shows the picture mirrored).
MeshData Quad() {
  Builder b;
  const float h = 0.5f;
  b.Face({-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
  b.Face({-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, 1});
  return std::move(b.data);
}

// The rings `from` to `rings` of a sphere of radius 0.5 with `rings` rings from pole to pole (0 at the
// bottom) and `segments` around; the triangles that would shrink to a line at a pole are left out.
void SphereRings(Builder& b, int rings, int segments, int from) {
  const float r = 0.5f;
  const auto base = static_cast<std::uint32_t>(b.data.vertices.size());
  for (int j = from; j <= rings; ++j) {
    const float v = static_cast<float>(j) / static_cast<float>(rings);
    const float polar = kPi * v;  // 0 at the bottom
    for (int i = 0; i <= segments; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(segments);
      const float az = 2 * kPi * u;
      const vec3 n(std::sin(polar) * std::cos(az), -std::cos(polar), std::sin(polar) * std::sin(az));
      b.Vertex(n * r, n, {u, v});
    }
  }
  const auto at = [&](int j, int i) { return base + static_cast<std::uint32_t>((j - from) * (segments + 1) + i); };
  for (int j = from; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      const auto a = at(j, i), c = at(j, i + 1), d = at(j + 1, i + 1), e = at(j + 1, i);
      const auto& pa = b.data.vertices[a].position;
      const auto& pd = b.data.vertices[d].position;
      const vec3 out = glm::normalize(vec3(pa[0] + pd[0], pa[1] + pd[1], pa[2] + pd[2]) + vec3(1e-6f));
      if (j > 0) b.Triangle(a, c, d, out);
      if (j < rings - 1) b.Triangle(a, d, e, out);
    }
}

MeshData Sphere(int rings = kRoundSegments * 2 / 3, int segments = kRoundSegments) {
  Builder b;
  SphereRings(b, rings, segments, 0);
  return std::move(b.data);
}

// The upper half of Sphere(2 * rings, segments), the same vertices and pictures, on a flat floor.
MeshData Dome(int rings = kRoundSegments / 3, int segments = kRoundSegments) {
  Builder b;
  SphereRings(b, 2 * rings, segments, rings);
  const vec3 down(0, -1, 0);
  const auto middle = b.Vertex({0, 0, 0}, down, {0.5f, 0.5f});
  for (int i = 0; i < segments; ++i) {
    // copies: adding vertices may move them
    const MeshVertex p = b.data.vertices[static_cast<std::size_t>(i)];  // the lowest ring: the rim
    const MeshVertex q = b.data.vertices[static_cast<std::size_t>(i + 1)];
    const auto rim0 = b.Vertex({p.position[0], 0, p.position[2]}, down, {0.5f + p.position[0], 0.5f + p.position[2]});
    const auto rim1 = b.Vertex({q.position[0], 0, q.position[2]}, down, {0.5f + q.position[0], 0.5f + q.position[2]});
    b.Triangle(middle, rim0, rim1, down);
  }
  return std::move(b.data);
}
}  // namespace

bool IsRound(engine::MeshKind kind) {
  return kind == engine::MeshKind::Cylinder || kind == engine::MeshKind::Sphere || kind == engine::MeshKind::Dome;
}

MeshData MakeMesh(engine::MeshKind kind, int segments) {
  segments = std::max(3, segments);
  if (kind == engine::MeshKind::Cylinder) return Cylinder(segments);
  if (kind == engine::MeshKind::Sphere) return Sphere(std::max(3, segments * 2 / 3), segments);
  if (kind == engine::MeshKind::Dome) return Dome(std::max(2, segments / 3), segments);
  return MakeMesh(kind);
}

int SegmentsFor(float radius, float distance, float tolerance) {
  const float needed = kPi / std::sqrt(2 * tolerance * std::max(distance, 1e-3f) / std::max(radius, 1e-3f));
  for (int steps : kSegmentSteps)
    if (needed <= static_cast<float>(steps)) return steps;
  return kRoundSegments;
}

MeshData MakeMesh(engine::MeshKind kind) {
  switch (kind) {
    case engine::MeshKind::Box:
      return Box();
    case engine::MeshKind::Wedge:
      return Wedge();
    case engine::MeshKind::Cylinder:
      return Cylinder();
    case engine::MeshKind::Quad:
      return Quad();
    case engine::MeshKind::Sphere:
      return Sphere();
    case engine::MeshKind::ChamferBox:
      return ChamferBox();
    case engine::MeshKind::Frustum:
      return Frustum();
    case engine::MeshKind::Dome:
      return Dome();
  }
  return Box();
}

}  // namespace frontend
