#pragma once
// "UI/Blink": a short white flash over everything that fades and removes itself.
#include "core/Screen.h"

namespace engine {
class CanvasGroup;
}

class BlinkEffect : public Screen {
 public:
  BlinkEffect() : Screen(Listing::Unlisted) {}

  static constexpr float kSeconds = 0.35f;

  engine::CanvasGroup* group = nullptr;

  void Start() override;

 private:
  engine::Coroutine Flash();
};
