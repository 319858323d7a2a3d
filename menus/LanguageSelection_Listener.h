#pragma once
// The language panel: offers no choice yet, only a way back.
#include "platform/Object.h"

class LanguageSelection_Listener : public engine::Behaviour {
 public:
  LanguageSelection_Listener();

  static inline LanguageSelection_Listener* instance = nullptr;  // nothing sets it

  void OnPress_Back();
};
