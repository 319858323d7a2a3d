#pragma once
// One level's data asset: the seconds of its timer and the lives it grants.
#include <cstdint>

struct Level {
  int32_t time = 0;
  int32_t lives = 0;
};
