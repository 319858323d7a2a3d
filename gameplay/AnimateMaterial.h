#pragma once
// Scrolls the main texture of one of its renderer's materials a little every physics step.
#include "platform/Object.h"
#include "platform/render/Render.h"

class AnimateMaterial : public engine::Behaviour {
 public:
  // The material it scrolls, the renderer's entry at materialIndex. Not held as an owner: the renderer
  // would then take it for shared and copy it at its next change, and the scrolling would be lost.
  engine::Material* mat = nullptr;
  int materialIndex = 0;
  float xSpeed = 0.2f, ySpeed = 0.2f;
  float xOffset = 0, yOffset = 0;

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Material* Pick();
  engine::Ref<engine::MeshRenderer> renderer_;
};
