/*
 * Runs the timed stop of the hint only while the stored value is 0 or absent.
 */
#include "core/FirstTimeCheck.h"

#include "platform/PlayerPrefs.h"
#include "platform/tween/UIAnimation.h"

void FirstTimeCheck::Start() {
  if (engine::PlayerPrefs::GetInt("ModeFirstTime", 0) == 0) StartCoroutine(EndHint());
}

engine::Coroutine FirstTimeCheck::EndHint() {
  co_await engine::Wait(1.5f);
  if (auto* anim = GetComponent<engine::UIAnimation>()) anim->SetEnabled(false);
  // Written after the wait, so if the coroutine is cut short the next start runs it again.
  engine::PlayerPrefs::SetInt("ModeFirstTime", 1);
}
