#pragma once
// The render model's per-engine registry (cameras, lights, renderers, animators, settings). Internal to
// platform/render.
#include <vector>

#include "platform/Engine.h"
#include "platform/render/Render.h"

namespace engine {

class RenderSystem : public System {
 public:
  static RenderSystem& Of();
  void AfterCoroutines() override;  // animators

  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<ParticleEmitter*> emitters;
  std::vector<MeshRenderer*> renderers;
  std::vector<Animator*> animators;
  RenderSettings::Settings settings;
};

void ClearAnimatorCache();

}  // namespace engine
