/*
 * Measures each tile of the strip against the viewport in world coordinates and switches it
 * through a CanvasGroup, which leaves the object active so that it can reappear once it scrolls
 * back inside.
 */
#include "menus/ViewportClip.h"

#include "platform/ui/UI.h"

void ViewportClip::LateUpdate() {
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  if (!content || !rect) return;
  const engine::Rect view = rect->WorldRect();
  constexpr float slack = 1;  // rounding of the strip's position
  for (engine::Transform* child : content->children()) {
    auto* tile = child->gameObject().GetComponent<engine::RectTransform>();
    if (!tile) continue;
    const engine::Rect r = tile->WorldRect();
    // Only the horizontal edges count. With a view from 100 to 500, a tile starting at 99.5 still
    // shows and one starting at 98 is hidden.
    const bool inside = r.x >= view.x - slack && r.xMax() <= view.xMax() + slack;
    auto* group = child->gameObject().GetComponent<engine::CanvasGroup>();
    // Added the first time a tile is met and reused on later frames.
    if (!group) group = child->gameObject().AddComponent<engine::CanvasGroup>();
    group->alpha = inside ? 1.0f : 0.0f;
    group->interactable = inside;  // Tab and the pad skip what cannot be seen
    group->blocksRaycasts = inside;
  }
}
