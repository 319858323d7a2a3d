/*
 * Moves the coins from one coroutine, started in Start: each frame it sets their distance and fade
 * from the elapsed time, and closes the screen when the time is up.
 */
#include "core/CoinsEffect.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

void CoinsEffect::Start() {
  StartCoroutine(Burst());
}

engine::Coroutine CoinsEffect::Burst() {
  float elapsed = 0;
  const auto n = static_cast<float>(coins.size());
  while (elapsed < kSeconds) {
    const float t = elapsed / kSeconds;
    // OutBack overshoots 1 before settling, so the coins briefly fly past kSpread and come back.
    const float out = engine::Tween::Evaluate(engine::Tween::Ease::OutBack, t) * kSpread;
    for (std::size_t i = 0; i < coins.size(); ++i) {
      if (!coins[i]) continue;
      // Spreads the coins evenly over a full circle: of 8 coins, number 2 flies at a quarter turn.
      const float angle = 6.2831853f * static_cast<float>(i) / n;
      coins[i]->transform().SetLocalPosition({std::cos(angle) * out, std::sin(angle) * out, 0});
      if (auto* img = coins[i]->GetComponent<engine::Image>()) img->color.a = 1 - t * t;
    }
    co_await engine::NextFrame();
    // Unscaled time lets the burst finish even while the game is frozen.
    elapsed += engine::Time::unscaledDeltaTime();
  }
  Close();
}
