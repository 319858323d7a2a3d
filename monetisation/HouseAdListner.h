#pragma once
// A full-screen house ad: the card, a countdown for a rewarded one, and a close button (after 5 s
// for an interstitial; a rewarded one may be closed early and then earns nothing). While it shows,
// the game's time and sound stand still, as on the pause screen.
#include "core/Screen.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

class HouseAdListner : public Screen {
 public:
  HouseAdListner();

  engine::Text* titleTxt = nullptr;
  engine::Text* bodyTxt = nullptr;
  engine::Text* countdownTxt = nullptr;
  engine::Button* closeBtn = nullptr;

  bool rewarded = false;
  double closableAfter = 5;

  void Update() override;
  void OnPress_Close();
  void OnDestroy() override;

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  void ShowProgress();
  double elapsed_ = 0;  // real time: the game's time stands still
  float timeScaleBefore_ = 1;
  bool soundPausedBefore_ = false;
  bool paused_ = false;
};
