#pragma once
// The shared look of the screens: draw orders, colours, and the modal dialog frame every
// subsystem's screen builders use.
#include <string>

#include "platform/ui/UI.h"

namespace ScreenLayout {

// Draw order: loading screens over everything, then effects, the waiting box, messages, dialogs.
inline constexpr int kOrderLoading = 100;
inline constexpr int kOrderBlink = 90;
inline constexpr int kOrderCoins = 80;
inline constexpr int kOrderWaiting = 60;
inline constexpr int kOrderMessage = 50;
inline constexpr int kOrderDialog = 40;

inline constexpr engine::Color kBackdrop{0, 0, 0, 0.65f};
inline constexpr engine::Color kWindow{0.12f, 0.14f, 0.2f, 1};
inline constexpr engine::Color kAccent{0.95f, 0.65f, 0.1f, 1};

// A modal dialog: a dimmed backdrop that takes every click outside the window, and the window
// (returned) with its title, if any.
engine::Transform* Dialog(engine::GameObject& root, int order, engine::Vector2 size, const std::string& title);

// A place on the bottom row of a dialog window, `x` from its centre.
engine::UI::Placement Bottom(float x, engine::Vector2 size = {300, 100});

// Marks a button as its screen's back or close: Escape and the pad's Back press it.
engine::Button* Cancel(engine::Button* button);

}  // namespace ScreenLayout
