#pragma once
// "UI/Revive": after a crash with no life left, ten seconds to buy a respawn at the checkpoint for 100
// coins; left alone or closed, it opens the level-fail screen.
#include "core/Screen.h"

namespace engine {
class Image;
class Button;
class Text;
}  // namespace engine

class ReviveListner : public Screen {
 public:
  ReviveListner();

  static constexpr int kPrice = 100;

  engine::Image* timeRing = nullptr;
  engine::Button* videoBtn = nullptr;
  engine::Text* coinsTxt = nullptr;
  engine::Text* timeTxt = nullptr;
  float secondsCount = 10;
  float ringEndSpeed = 0.1f;
  float time = 100;  // not used

  void Update() override;
  void UpdateTimerUI();
  void OnPress_Revive();
  void OnPress_UseCoins();
  void OnReviveComplete();
  void OnPress_Close();
  void UpdateTxts() {}

 protected:
  void OnShown() override;

 private:
  bool closed_ = false;
};
