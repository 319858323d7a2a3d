#pragma once
// The store panel's animations: it plays its intro when it opens, then its loop set-up; and a pulsing
// unlock-all button.
#include "platform/Coroutine.h"
#include "platform/Object.h"

namespace engine {
class UIAnimation;
}

class UnlockAllAnimations : public engine::Behaviour {
 public:
  static constexpr float kIntroSeconds = 0.5f;

  UnlockAllAnimations();
  engine::UIAnimation* anim = nullptr;

  void OnEnable() override;
  void startPanel();
  void Loop();
  void Loop2();

 private:
  engine::Coroutine IntroThenLoop();
};

// Scales its button from its scale s to 1.1 s and back, without end, after 0.7 seconds.
class AnimateUnLockAllBtn : public engine::Behaviour {
 public:
  float targetX = 1;
  float targetY = 1.2f;
  void Start() override;
};
