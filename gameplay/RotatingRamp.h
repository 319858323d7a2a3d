#pragma once
// A turning ramp carries the player: while the player's collider is in its volume, the player's object
// is a child of the ramp and turns with it.
#include "platform/Object.h"

class RotatingRamp : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
