/*
 * Draws numbers from one process-wide generator, so the same seed followed by the same calls gives
 * the same numbers. The functions share its state, and an added or removed draw shifts what later
 * callers get. Until Seed is called, the state comes from kDefaultSeed.
 */
#include "platform/Random.h"

namespace engine::Random {

namespace {
// splitmix64 seeding a xoshiro256**: fixed, portable output for a given seed.
struct State {
  uint64_t s[4];
  void Seed(uint64_t seed) {
    for (auto& v : s) {
      seed += 0x9e3779b97f4a7c15ULL;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      v = z ^ (z >> 31);
    }
  }
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t Next() {
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

State& Global() {
  static State state = [] {
    State s{};
    s.Seed(kDefaultSeed);
    return s;
  }();
  return state;
}
}  // namespace

void Seed(uint64_t seed) {
  Global().Seed(seed);
}

int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Worked out in 64 bits: the widest span, 4294967295, does not fit an int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps the draw uniform.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  // For span 10 the limit is 18446744073709551610, a multiple of 10, so remainders 0 to 9 are
  // equally likely.
  do r = Global().Next();
  while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

// A float holds the top 24 bits exactly, and dividing by 16777215 lets the largest draw give 1.
float Value() {
  return static_cast<float>(Global().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine::Random
