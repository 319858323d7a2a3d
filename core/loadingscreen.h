#pragma once
// The fake loading screen ("UI/FakeLoading") that covers timed waits in the menu: silences the app
// while shown and removes itself after 8 seconds.
#include "core/Screen.h"

namespace engine {
class Text;
}

class loadingscreen : public Screen {
 public:
  loadingscreen();

  static constexpr float kLifetime = 8;

  engine::Text* loadingtext = nullptr;  // not written here

  void Start() override;

  void QuitFL();
  void OnPress_CP1();

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  engine::Coroutine QuitLater();
};
