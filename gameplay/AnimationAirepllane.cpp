/*
 * Registers one named operation that tweens its own object along local X after a delay.
 */
#include "gameplay/AnimationAirepllane.h"

#include "platform/tween/Tween.h"

AnimationAirepllane::AnimationAirepllane() {
  Expose("AnimateAirplane", &AnimationAirepllane::AnimateAirplane);
}

void AnimationAirepllane::AnimateAirplane() {
  engine::Tween::MoveLocalX(&gameObject(), -200, 8).setDelay(0.1f);
}
