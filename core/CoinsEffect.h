#pragma once
// "UI/CoinsEffect": a burst of coins from the centre of the screen that removes itself. The factory
// plays the coinEffect clip with it.
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

class CoinsEffect : public engine::Behaviour {
 public:
  static constexpr float kSeconds = 1.0f;
  static constexpr float kSpread = 420;  // reference pixels the coins fly out

  std::vector<engine::GameObject*> coins;

  void Start() override;

 private:
  engine::Coroutine Burst();
};
