#include "gameplay/AnimateMaterial.h"

void AnimateMaterial::Start() {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) return;
  if (materialIndex == 0) renderer->material();  // its own copy, so shared pads do not scroll together
  if (materialIndex >= 0 && materialIndex < static_cast<int>(renderer->materials.size()))
    mat = renderer->materials[materialIndex];
}

void AnimateMaterial::FixedUpdate() {
  xOffset += xSpeed;
  yOffset += ySpeed;
  if (mat) mat->SetTextureOffset("_MainTex", {xOffset, yOffset});
}
