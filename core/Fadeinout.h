#pragma once
// Fades the first rectangle element on or below its object in when shown (over 10 s) and out when
// hidden.
#include "platform/Object.h"

class Fadeinout : public engine::Behaviour {
 public:
  static constexpr float kFadeInSeconds = 10;
  static constexpr float kFadeOutSeconds = 0.01f;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::GameObject* Target() const;
};
