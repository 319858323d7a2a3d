#pragma once
// The sky's picture and the dome it is drawn on. A sky is baked once into one flat picture of two discs side
// by side: the upper half of all view directions on the left, seen from straight up, the lower half on the
// right, seen from straight down, each with the angle from its pole growing evenly out from the disc's
// centre. The dome is a sphere of rings round the eye whose vertices carry their place in that picture, so a
// pixel of sky is one plain 2D look-up (a cube map's per-pixel face choice costs a CPU rasteriser far more).
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace frontend {

// The horizon's circle in each half, as a fraction of the half's side: the rest of the square is the other
// side of the horizon, so filtering at the circle blends like sky on both sides.
constexpr float kSkyDiscFill = 0.9f;

struct SkyVertex {
  float direction[3];  // unit
  float uv[2];
};

struct SkyDomeData {
  std::vector<SkyVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Where the unit direction `dir` is in the baked picture, in its upper or its lower half.
glm::vec2 SkyPictureUv(const glm::vec3& dir, bool upper);

// A sphere of `rings` rings in each half and `segments` round, the horizon's ring once in each half.
SkyDomeData MakeSkyDome(int segments, int rings);

}  // namespace frontend
