#include "gameplay/AnimateMaterial.h"

engine::Material* AnimateMaterial::Pick() {
  engine::MeshRenderer* renderer = renderer_.get();
  if (!renderer || materialIndex < 0 || materialIndex >= static_cast<int>(renderer->materials.size())) return nullptr;
  return renderer->materials[materialIndex].get();
}

void AnimateMaterial::Start() {
  renderer_ = GetComponent<engine::MeshRenderer>();
  // Its own copy, so pads that share a material do not all scroll with this one.
  if (renderer_ && materialIndex == 0) renderer_->material();
  mat = Pick();
}

void AnimateMaterial::FixedUpdate() {
  xOffset += xSpeed;
  yOffset += ySpeed;
  mat = Pick();  // the renderer may have replaced it since
  if (mat) mat->SetTextureOffset("_MainTex", {xOffset, yOffset});
}
