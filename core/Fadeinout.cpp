/*
 * Starts an alpha tween on one element whenever the object is enabled or disabled, and does no
 * more than log when there is no such element.
 */
#include "core/Fadeinout.h"

#include "platform/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

engine::GameObject* Fadeinout::Target() const {
  // Passing true includes inactive elements, which OnDisable needs because the object is no longer
  // active by then.
  auto* rect = GetComponentInChildren<engine::RectTransform>(true);
  return rect ? &rect->gameObject() : nullptr;
}

void Fadeinout::OnEnable() {
  if (engine::GameObject* target = Target()) engine::Tween::Alpha(target, 1, kFadeInSeconds);
  engine::Log::Info("fade_In");
}

void Fadeinout::OnDisable() {
  if (engine::GameObject* target = Target()) engine::Tween::Alpha(target, 0, kFadeOutSeconds);
  engine::Log::Info("fade_Out");
}
