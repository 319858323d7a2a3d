#pragma once
// On each flag object of a track: shows the chosen country's flag. It sits in core, not menus/, so
// that the level builder (gameplay/) can put it on the flags it builds.
#include <array>

#include "platform/Object.h"

class FlagChangeHandler : public engine::Behaviour {
 public:
  // The flag pictures in country order (content/textures/flags.json draws them).
  static constexpr std::array<const char*, 20> kFlags = {
      "flags/USFlag", "flags/indFlag",  "flags/chinaFlag", "flags/pakFlag", "flags/irag", "flags/KSA", "flags/aus",
      "flags/berma",  "flags/palistin", "flags/dummark",   "flags/f10",     "flags/f11",  "flags/f12", "flags/f13",
      "flags/f14",    "flags/f15",      "flags/f16",       "flags/f17",     "flags/f18",  "flags/f19"};

  void Start() override;
};
