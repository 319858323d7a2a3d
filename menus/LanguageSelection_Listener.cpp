#include "menus/LanguageSelection_Listener.h"

#include "core/SoundsManager.h"

LanguageSelection_Listener::LanguageSelection_Listener() {
  Expose("OnPress_Back", &LanguageSelection_Listener::OnPress_Back);
}

void LanguageSelection_Listener::OnPress_Back() {
  SoundsManager::PlayButtonPress();
  engine::Destroy(&gameObject());
}
