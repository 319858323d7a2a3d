#pragma once
// The loading screen over a scene change ("UI/Loading"): silences the app while it is shown.
#include "platform/Object.h"

class LoadingListner : public engine::Behaviour {
 public:
  LoadingListner();
  void OnEnable() override;
  void OnDisable() override;

  void OnPress_CP1();
};
