#pragma once
// The engine's seeded random source. One per process; --seed fixes it.
#include <cstdint>

namespace engine::Random {

// The seed a process starts with when nobody gives one.
constexpr uint64_t kDefaultSeed = 0x5eed;

void Seed(uint64_t seed);
// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Uniform float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
float Value();  // [0, 1]

}  // namespace engine::Random
