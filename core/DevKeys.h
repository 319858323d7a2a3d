#pragma once
// Development keys, read every frame while the game runs with --dev (the boot adds this behaviour
// to the start-up object): F1 game time x4, F2 normal time, F3 a sedan at the origin, F4 next level
// unlocked, F5 the daily reward.
#include "platform/Object.h"

class DevKeys : public engine::Behaviour {
 public:
  void Update() override;
};
