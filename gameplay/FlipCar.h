#pragma once
// On the flip show's roll model: rolls once through `rotationleft` degrees about its own Z axis, then stays.
#include "platform/Object.h"

class FlipCar : public engine::Behaviour {
 public:
  float rotationleft = 360;
  float rotationspeed = 60;  // degrees per second

  void Update() override;
};
