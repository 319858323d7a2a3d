/*
 * Registers three operations by name: two switch on the object's animator and set one bool each,
 * the third tweens the object itself along local Z.
 */
#include "gameplay/AnimateHeli.h"

#include "platform/render/Render.h"
#include "platform/tween/Tween.h"

AnimateHeli::AnimateHeli() {
  Expose("GateOpneStartRamp", &AnimateHeli::GateOpneStartRamp);
  Expose("CloseGate", &AnimateHeli::CloseGate);
  Expose("AnimateHelicaptor", &AnimateHeli::AnimateHelicaptor);
}

void AnimateHeli::GateOpneStartRamp() {
  if (auto* animator = GetComponent<engine::Animator>()) {
    animator->SetEnabled(true);
    animator->SetBool("GateOpen", true);
  }
}

void AnimateHeli::CloseGate() {
  // Sets a bool of its own, HeliGate, and leaves GateOpen as it was.
  if (auto* animator = GetComponent<engine::Animator>()) {
    animator->SetEnabled(true);
    animator->SetBool("HeliGate", true);
  }
}

void AnimateHeli::AnimateHelicaptor() {
  engine::Tween::MoveLocalZ(&gameObject(), -800, 5).setDelay(0.3f);
}
