#pragma once
// First-time hint on a menu element: stops the element's UI animation 1.5 s after the first start
// and remembers it in "ModeFirstTime".
#include "platform/Coroutine.h"
#include "platform/Object.h"

class FirstTimeCheck : public engine::Behaviour {
 public:
  void Start() override;

 private:
  engine::Coroutine EndHint();
};
