#pragma once
// The language panel: offers no choice yet, only a way back. It stays off the active-screen list.
#include "core/Screen.h"

class LanguageSelection_Listener : public Screen {
 public:
  LanguageSelection_Listener();

  static inline LanguageSelection_Listener* instance = nullptr;  // nothing sets it

  void OnPress_Back();
};
