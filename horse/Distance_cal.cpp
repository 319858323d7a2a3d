/*
 * Switches a prompt's animator by the straight-line distance between two objects.
 */
#include "horse/Distance_cal.h"

#include <glm/glm.hpp>

void Distance_cal::Update() {
  if (!other || !prompt) return;
  prompt->SetEnabled(glm::length(other->position() - transform().position()) < kRange);
}
