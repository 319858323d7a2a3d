#pragma once
// The quit dialog: quit, stay, or visit the maker's developer page.
#include "core/Screen.h"

class QuitListner : public Screen {
 public:
  QuitListner();

  void OnPress_Yes();
  void OnPress_No();
  void OnPress_CP1();
};
