#pragma once
// "UI/Blink": a short white flash over everything that fades and removes itself.
#include "platform/Object.h"

namespace engine {
class CanvasGroup;
}

class BlinkEffect : public engine::Behaviour {
 public:
  static constexpr float kSeconds = 0.35f;

  engine::CanvasGroup* group = nullptr;

  void Start() override;

 private:
  engine::Coroutine Flash();
};
