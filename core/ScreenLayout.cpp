/*
 * Builds the frame that dialogs share and returns the window's transform, so callers add their
 * widgets to the window and not to the root.
 */
#include "core/ScreenLayout.h"

namespace UI = engine::UI;
using P = engine::UI::Placement;

namespace ScreenLayout {

engine::Transform* Dialog(engine::GameObject& root, int order, engine::Vector2 size, const std::string& title) {
  UI::AddCanvas(root, order);
  UI::Panel(&root.transform(), "Backdrop", P::Fill(), kBackdrop);
  engine::GameObject* window = UI::Panel(&root.transform(), "Window", P::Centered({0, 0}, size), kWindow);
  // An empty title makes no label. The width leaves 80 units over: a window 900 wide gets a title
  // of 820.
  if (!title.empty()) UI::Label(&window->transform(), "Title", P::At({0.5f, 0}, {0, 60}, {size.x - 80, 80}), title, 56);
  return &window->transform();
}

P Bottom(float x, engine::Vector2 size) {
  return P::At({0.5f, 1}, {x, -90}, size);
}

engine::Button* Cancel(engine::Button* button) {
  button->cancel = true;
  return button;
}

}  // namespace ScreenLayout
