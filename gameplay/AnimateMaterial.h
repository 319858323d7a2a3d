#pragma once
// Scrolls the main texture of one of its renderer's materials a little every physics step.
#include <memory>

#include "platform/Object.h"
#include "platform/render/Render.h"

class AnimateMaterial : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> mat;
  int materialIndex = 0;
  float xSpeed = 0.2f, ySpeed = 0.2f;
  float xOffset = 0, yOffset = 0;

  void Start() override;
  void FixedUpdate() override;
};
