/*
 * Adds a small X turn each frame, scaled by the frame's duration.
 */
#include "gameplay/Rotate_Circle.h"

#include "platform/Engine.h"

void Rotate_Circle::Update() {
  transform().Rotate({speed * engine::Time::deltaTime(), 0, 0});
}
