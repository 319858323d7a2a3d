/*
 * Turns the object at a frame-rate-independent speed and finishes with the exact remainder, so it
 * never overshoots.
 */
#include "gameplay/FlipCar.h"

#include "platform/Engine.h"

void FlipCar::Update() {
  const float step = rotationspeed * engine::Time::deltaTime();
  if (rotationleft > step) {
    transform().Rotate({0, 0, step});
    rotationleft -= step;
  } else {
    transform().Rotate({0, 0, rotationleft});
    rotationleft = 0;
  }
}
