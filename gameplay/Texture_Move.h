#pragma once
// A texture that runs while the player is on it (a conveyor, a boost strip).
#include "platform/Object.h"

namespace engine {
class MeshRenderer;
}

class Texture_Move : public engine::Behaviour {
 public:
  engine::Ref<engine::MeshRenderer> rend;
  float scrollSpeed = 0.5f;
  bool moveOffset = false;
  bool move_onTrigger = false;
  bool move_x_offset = false, move_y_offset = false, move_xy_offset = false;

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The offset for t seconds of scrolling, by the direction flags.
  engine::Vector2 OffsetAt(float t) const;
};
