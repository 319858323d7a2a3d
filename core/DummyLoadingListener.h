#pragma once
// A loading panel placed in a scene: silences the app when shown; the next screen that restores the
// volume brings the sound back.
#include "platform/Object.h"

class DummyLoadingListener : public engine::Behaviour {
 public:
  DummyLoadingListener();
  void OnEnable() override;

  void QuitLoading();
  void OnPress_CP1();
  void OnPress_CP2();
};
