/*
 * Looks up a texture and tint by the current sky's name and writes them to the listed grounds, but
 * only when the sky changes or Add has cleared tinted_.
 */
#include "gameplay/SkyMatchedGround.h"

#include "platform/render/Render.h"

using namespace engine;

SkyMatchedGround::Look SkyMatchedGround::LookFor(std::string_view skyName) {
  // Tints multiply the picture (content/textures/surfaces.json), so its patches and grain stay.
  static constexpr struct {
    std::string_view sky;
    Look look;
  } kLooks[] = {
      {"env1-sunset", {"surface/grass", {1, 0.86f, 0.66f, 1}}},
      {"env2-night", {"surface/grass", {0.45f, 0.52f, 0.66f, 1}}},
      {"env3-overcast", {"surface/grass", {0.8f, 0.86f, 0.78f, 1}}},
      {"env4-desert", {"surface/sand", {1, 1, 1, 1}}},
  };
  for (const auto& row : kLooks)
    if (row.sky == skyName) return row.look;
  return {"surface/grass", {1, 1, 1, 1}};
}

void SkyMatchedGround::Update() {
  const SkyMaterial* sky = RenderSettings::skybox().get();
  // tinted_ covers the first frame: seen_ starts null, so without the flag a missing sky would
  // look already handled and the grounds would stay unpainted.
  if (tinted_ && sky == seen_) return;
  seen_ = sky;
  tinted_ = true;
  const Look look = LookFor(sky ? std::string_view(sky->name) : std::string_view());
  for (const Ref<MeshRenderer>& ref : grounds) {
    MeshRenderer* ground = ref.get();
    // A ground whose reference has become null is skipped.
    if (!ground) continue;
    ground->material().texture = look.texture;
    ground->material().color = look.tint;
  }
}
