#pragma once
// Confirms the withdrawal of consent: yes opens the consent dialog again.
#include "platform/Object.h"

class SureListner : public engine::Behaviour {
 public:
  SureListner();
  void OnEnable() override;
  void OnDisable() override;

  void OnPress_Yes();
  void OnPress_No();
};
