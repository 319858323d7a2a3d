#pragma once
// Keys turned into what the game understands, the same on the desktop and in the runner: engine keys,
// the on-screen axes "Horizontal" and "Vertical", and presses of on-screen buttons. A HUD action presses
// the button bound to its operation in the action map (a pointer down at its centre, up on release), so
// the UI ray cast decides exactly as for a finger: a covered or hidden button does nothing. Back presses
// the screen's cancel button; Next, Previous and Submit walk and press the keyboard focus.
#include <array>
#include <optional>

#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/input/Actions.h"

namespace engine {

using ActionSet = std::array<bool, kActionCount>;

class ActionInput {
 public:
  ActionInput();  // the default key bindings
  explicit ActionInput(const KeyBindings& keys);
  void SetKeyBindings(const KeyBindings& keys);  // lets go of everything first

  void Key(Key key, bool down);  // also fed to engine::Input, except keys typed into a text
  // While typing into an input field the keys belong to the text, not to driving.
  void SetTyping(bool typing) { typing_ = typing; }
  void ReleaseAll();

  // Once a frame, before the engine's frame: presses and releases what changed since the last call and
  // sets the on-screen axes. `others` are the actions other sources hold (a gamepad), `otherAxes` their
  // turn of the axes. Click is the front end's (a gamepad cursor) and is not handled here.
  void Update(const ActionSet& others = {}, Vector2 otherAxes = {0, 0});

  bool Held(Action action) const { return state_[static_cast<std::size_t>(action)]; }
  bool KeysHeld(Action action) const;

  // Pointer ids of the presses (the mouse is 0, fingers and the runner's holds count from 1).
  static constexpr int kPointerBase = 1000;
  static int PointerOf(Action action) { return kPointerBase + static_cast<int>(action); }

 private:
  void Press(Action action);
  void Release(Action action);

  KeyBindings bindings_;
  std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
  ActionSet state_{};
  std::array<std::optional<Vector2>, kActionCount> heldAt_{};  // where a hold went down
  bool boostSpent_ = false;  // boost let go by an empty reserve; pressed again only after a release
  bool typing_ = false;
};

}  // namespace engine
