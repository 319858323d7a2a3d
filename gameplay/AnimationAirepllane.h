#pragma once
// The airplane of a finale: flies off along X when the level is completed.
#include "platform/Object.h"

class AnimationAirepllane : public engine::Behaviour {
 public:
  AnimationAirepllane();
  void AnimateAirplane();
};
