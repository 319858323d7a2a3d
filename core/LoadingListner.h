#pragma once
// The loading screen over a scene change ("UI/Loading"): silences the app while it is shown. Not
// on the active-screen list.
#include "core/Screen.h"

class LoadingListner : public Screen {
 public:
  LoadingListner();

  void OnPress_CP1();

 protected:
  void OnShown() override;
  void OnHidden() override;
};
