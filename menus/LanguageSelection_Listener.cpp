/*
 * Connects the panel's single operation, a back press, to the click-and-close helper that other
 * screens also use.
 */
#include "menus/LanguageSelection_Listener.h"

namespace {
const ScreenOperations<LanguageSelection_Listener> kOperations = {
    SCREEN_OPERATION(LanguageSelection_Listener, OnPress_Back),
};
}  // namespace

LanguageSelection_Listener::LanguageSelection_Listener() : Screen(Listing::Unlisted) {
  BindOperations(kOperations);
}

void LanguageSelection_Listener::OnPress_Back() {
  ClickAndClose();
}
