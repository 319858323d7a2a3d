#pragma once
// The gate of the first level (opens at the start) and the helicopter of a finale (closes the gate,
// then flies off).
#include "platform/Object.h"

class AnimateHeli : public engine::Behaviour {
 public:
  AnimateHeli();
  void GateOpneStartRamp();
  void CloseGate();
  void AnimateHelicaptor();
};
