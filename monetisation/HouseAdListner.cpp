/*
 * Freezes time and sound while a house ad is up, counts the real seconds and tells HouseAdNetwork
 * whether it was watched to the end. OnShown saves the state that OnHidden puts back, and paused_
 * keeps the two in pairs.
 */
#include "monetisation/HouseAdListner.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/ui/UI.h"

namespace {
const ScreenOperations<HouseAdListner> kOperations = {
    SCREEN_OPERATION(HouseAdListner, OnPress_Close),
};
}  // namespace

HouseAdListner::HouseAdListner() {
  BindOperations(kOperations);
}

void HouseAdListner::OnShown() {
  // A second call would save the frozen values, and OnHidden would then restore a time scale of 0.
  if (paused_) return;
  paused_ = true;
  timeScaleBefore_ = engine::Time::timeScale();
  soundPausedBefore_ = engine::AudioListener::pause();
  engine::Time::SetTimeScale(0);
  engine::AudioListener::SetPause(true);
  ShowProgress();
}

void HouseAdListner::OnHidden() {
  if (!paused_) return;
  paused_ = false;
  engine::Time::SetTimeScale(timeScaleBefore_);
  engine::AudioListener::SetPause(soundPausedBefore_);
}

void HouseAdListner::Update() {
  elapsed_ += engine::Time::unscaledDeltaTime();
  ShowProgress();
}

void HouseAdListner::ShowProgress() {
  const double left = std::max(0.0, closableAfter - elapsed_);
  // Rounded up: with closableAfter 5 and 3.2 s gone, 1.8 s are left and the text shows 2, so 0
  // never appears during the wait.
  const int seconds = static_cast<int>(std::ceil(left));
  if (countdownTxt) {
    if (rewarded)
      countdownTxt->text = left > 0 ? "REWARD IN " + std::to_string(seconds) : "REWARD EARNED";
    else
      countdownTxt->text = left > 0 ? std::to_string(seconds) : "";
  }
  if (closeBtn) closeBtn->gameObject().SetActive(rewarded || left <= 0);
}

void HouseAdListner::OnPress_Close() {
  engine::ads::HouseAdNetwork::Get().EndShowing(elapsed_ >= closableAfter);
}

// Gone some other way (a scene change): the ad ends unwatched.
void HouseAdListner::OnDestroy() {
  engine::ads::HouseAdNetwork::Get().EndShowing(false);
}
