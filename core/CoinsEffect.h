#pragma once
// "UI/CoinsEffect": a burst of coins from the centre of the screen that removes itself. The factory
// plays the coinEffect clip with it.
#include <vector>

#include "core/Screen.h"
#include "platform/Math.h"

class CoinsEffect : public Screen {
 public:
  CoinsEffect() : Screen(Listing::Unlisted) {}

  static constexpr float kSeconds = 1.0f;
  static constexpr float kSpread = 420;  // reference pixels the coins fly out

  std::vector<engine::GameObject*> coins;

  void Start() override;

 private:
  engine::Coroutine Burst();
};
