#pragma once
// The privacy-consent dialog: either answer stores the consent, clears the first-run flag and
// loads the menu scene.
#include "core/Screen.h"

class PrivacyPolicyListner : public Screen {
 public:
  PrivacyPolicyListner();

  void OnPress_Yes();
  void OnPress_No();
  void OnPress_PrivacyLink();
  void Close() override;
};
