#pragma once
// A pick-up's prompt: the pick-up button's animator runs exactly while `other` (the horse) is within
// 5 m of this object.
#include "platform/Object.h"
#include "platform/render/Render.h"

class Distance_cal : public engine::Behaviour {
 public:
  static constexpr float kRange = 5;

  engine::Transform* other = nullptr;
  engine::Ref<engine::Animator> prompt;  // the horse scene's pick-up prompt

  void Update() override;
};
