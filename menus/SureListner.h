#pragma once
// Confirms the withdrawal of consent: yes opens the consent dialog again.
#include "core/Screen.h"

class SureListner : public Screen {
 public:
  SureListner();

  void OnPress_Yes();
  void OnPress_No();
};
