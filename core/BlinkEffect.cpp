#include "core/BlinkEffect.h"

#include "platform/Engine.h"
#include "platform/ui/UI.h"

void BlinkEffect::Start() {
  StartCoroutine(Flash());
}

// Real time, so the flash also ends while the game is slowed or frozen (revive, out of time).
engine::Coroutine BlinkEffect::Flash() {
  float elapsed = 0;
  while (elapsed < kSeconds) {
    if (group) group->alpha = 1 - elapsed / kSeconds;
    co_await engine::NextFrame();
    elapsed += engine::Time::unscaledDeltaTime();
  }
  Close();
}
