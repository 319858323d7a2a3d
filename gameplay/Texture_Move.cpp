/*
 * The trigger callbacks switch moveOffset as the player enters and leaves, and Update scrolls the
 * texture only while it is set.
 */
#include "gameplay/Texture_Move.h"

#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"

engine::Vector2 Texture_Move::OffsetAt(float t) const {
  // The first flag set wins, in the order x, y, xy.
  if (move_x_offset) return {t, 0};
  if (move_y_offset) return {0, t};
  if (move_xy_offset) return {t, t};
  return {0, 0};
}

void Texture_Move::Update() {
  if (!move_onTrigger || !moveOffset || !rend) return;
  // Based on total game time, not time since entry: at 10 seconds and speed 0.5 the offset is 5.
  const float t = static_cast<float>(engine::Time::time()) * scrollSpeed;
  rend->material().SetTextureOffset("_MainTex", OffsetAt(t));
}

void Texture_Move::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().tag == "Player") moveOffset = true;
}

void Texture_Move::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().tag == "Player") moveOffset = false;
}
