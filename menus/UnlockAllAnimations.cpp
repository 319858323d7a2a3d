/*
 * Runs the panel's intro and then its loop from a coroutine started at each enable, and sets a
 * button pulsing by a tween.
 */
#include "menus/UnlockAllAnimations.h"

#include "platform/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/UIAnimation.h"

UnlockAllAnimations::UnlockAllAnimations() {
  Expose("startPanel", &UnlockAllAnimations::startPanel);
  Expose("Loop", &UnlockAllAnimations::Loop);
  Expose("Loop2", &UnlockAllAnimations::Loop2);
}

void UnlockAllAnimations::OnEnable() {
  StartCoroutine(IntroThenLoop());
}

engine::Coroutine UnlockAllAnimations::IntroThenLoop() {
  startPanel();
  // Must match the 0.5 seconds startPanel gives PlayIntro, or the loop starts early or late. The
  // wait is in real time, so a stopped time scale does not hold it up.
  co_await engine::WaitRealtime(kIntroSeconds);
  Loop2();
}

void UnlockAllAnimations::startPanel() {
  if (anim) anim->PlayIntro(0.5f);
  engine::Log::Info("Finshed");
}

void UnlockAllAnimations::Loop() {
  if (anim) anim->PlayOutro(0.5f);
}

void UnlockAllAnimations::Loop2() {
  if (anim) anim->PlayLoop(0.1f);
}

void AnimateUnLockAllBtn::Start() {
  const engine::Vector3 s = transform().localScale();
  engine::Tween::Scale(&gameObject(), s * 1.1f, 0.7f).setDelay(0.7f).setLoopPingPong().setIgnoreTimeScale();
}
