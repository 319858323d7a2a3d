/*
 * Puts the chosen country's picture on the first mesh renderer found, once at start; a choice
 * outside 0 to 19 leaves the material as it was.
 */
#include "core/FlagChangeHandler.h"

#include "core/MenuChoices.h"
#include "platform/render/Render.h"

void FlagChangeHandler::Start() {
  const int country = MenuChoices::count_no;
  if (country < 0 || country >= static_cast<int>(kFlags.size())) return;
  auto* renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>(true);
  if (!renderer) return;
  renderer->material().SetTexture("_MainTex", kFlags[static_cast<std::size_t>(country)]);
}
