#pragma once
// The garage's turntable: turns the shown vehicle slowly, in real time.
#include "platform/Object.h"

class GarageStand : public engine::Behaviour {
 public:
  float degreesPerSecond = 12;
  void Update() override;
};
