#pragma once
// "UI/Pause": stops the game all but completely and silences it until resumed.
#include <vector>

#include "core/Screen.h"

namespace engine {
class AudioSource;
}

class PauseListner : public Screen {
 public:
  PauseListner();

  std::vector<engine::AudioSource*> soundsSources;
  bool restartPressed = false;

  void OnPress_Resume();
  void OnPress_Home();
  void OnPress_Restart();
  void OnPress_RemoveAds();
  void OnPress_CP1();

 protected:
  void OnShown() override;
  void OnHidden() override;
};
