#pragma once
// The privacy-consent dialog: either answer stores the consent, clears the first-run flag and
// loads the menu scene.
#include "platform/Object.h"

class PrivacyPolicyListner : public engine::Behaviour {
 public:
  PrivacyPolicyListner();
  void OnEnable() override;
  void OnDisable() override;

  void OnPress_Yes();
  void OnPress_No();
  void OnPress_PrivacyLink();
  void Close();
};
