#pragma once
// The 3-2-1 countdown that turns the held vehicle loose: shows its entries one after another, and at the
// last one starts driving (and the level timer).
#include <vector>

#include "platform/Object.h"

class CountdownHandler : public engine::Behaviour {
 public:
  CountdownHandler();

  std::vector<engine::GameObject*> countdownObj;
  int index = 0;
  float countdownShowDelay = 1;

  void Start() override;
  void EnableCountdownObj();
  void CountdownFinishHandling();
};
