/*
 * Unscaled frame time keeps the turn independent of frame rate and time scale.
 */
#include "menus/GarageStand.h"

#include "platform/Engine.h"

void GarageStand::Update() {
  transform().Rotate({0, degreesPerSecond * engine::Engine::Get().unscaledDeltaTime(), 0});
}
