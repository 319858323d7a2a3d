#pragma once
// A loading panel placed in a scene: silences the app when shown; the next screen that restores the
// volume brings the sound back. Not on the active-screen list.
#include "core/Screen.h"

class DummyLoadingListener : public Screen {
 public:
  DummyLoadingListener();

  void QuitLoading();
  void OnPress_CP1();
  void OnPress_CP2();

 protected:
  void OnShown() override;
};
