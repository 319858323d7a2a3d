#pragma once
// The ground under a level (and the hills on it) takes the colour of the environment's sky: green grass under a clear
// day, warm under a sunset, dark under the night, muted under an overcast sky, sand under the desert. The sky is chosen
// at run time (the gameplay controller sets it on its first frame), after the level is built, so the ground follows
// whichever sky is current.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {
class MeshRenderer;
struct SkyMaterial;
}  // namespace engine

class SkyMatchedGround : public engine::Behaviour {
 public:
  // The ground's meshes, or those of every hill on it (one behaviour for all of them: a level has dozens).
  std::vector<engine::Ref<engine::MeshRenderer>> grounds;
  // One more, tinted at the next frame even when the sky stays the same.
  void Add(engine::MeshRenderer* ground) {
    grounds.emplace_back(ground);
    tinted_ = false;
  }

  // The ground's picture and tint under the sky of that name; plain grass under any other sky.
  struct Look {
    const char* texture;
    engine::Color tint;
  };
  static Look LookFor(std::string_view skyName);

  void Update() override;

 private:
  const engine::SkyMaterial* seen_ = nullptr;
  bool tinted_ = false;
};
