#pragma once
// The quit dialog: quit, stay, or visit the maker's developer page.
#include "platform/Object.h"

class QuitListner : public engine::Behaviour {
 public:
  QuitListner();
  void OnEnable() override;
  void OnDisable() override;

  void OnPress_Yes();
  void OnPress_No();
  void OnPress_CP1();
};
