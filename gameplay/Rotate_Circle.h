#pragma once
// Turns its object about its own X axis, `speed` degrees per second of game time (wheels, fans).
#include "platform/Object.h"

class Rotate_Circle : public engine::Behaviour {
 public:
  float speed = 0;

  void Update() override;
};
