#include "gameplay/RotatingRamp.h"

#include "platform/physics/Physics.h"

void RotatingRamp::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().tag != "Player") return;
  other.transform().SetParent(&transform());
}

void RotatingRamp::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().tag != "Player") return;
  // Only what this ramp carries: the player may have been handed on to another parent meanwhile.
  if (other.transform().parent() == &transform()) other.transform().SetParent(nullptr);
}
