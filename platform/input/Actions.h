#pragma once
// What a key or a gamepad control can be bound to, the default bindings, and the names players write in
// their settings and scripts. Shared by the desktop front end and the headless runner, so a key does the
// same thing in both.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"

namespace engine {

// The HUD's actions (Gas ... Mount) press the on-screen button bound to their operation (the action map,
// ActionMap.h). The others act on the UI itself: Back presses the screen's cancel button, Next and
// Previous walk the keyboard focus, Submit presses the focused widget, Click clicks at the gamepad cursor.
enum class Action {
  Gas,
  Brake,
  Handbrake,
  Left,
  Right,
  Boost,
  Camera,
  Pause,
  Retry,
  Skip,
  Mount,
  Back,
  Next,
  Previous,
  Submit,
  Click,
  Count
};
inline constexpr std::size_t kActionCount = static_cast<std::size_t>(Action::Count);

std::string_view ActionName(Action action);
std::optional<Action> ActionFromName(std::string_view name);
// The HUD's actions, which the action map binds to operations. One key may drive only one of them.
bool IsHudAction(Action action);

// A key by the name settings and scripts use ("W", "Space", "Return"), or an alias players write
// ("Enter" for Return); Key::None when unknown.
Key ParseKeyName(std::string_view name);
// Every key name, for help texts and error messages.
std::string KeyNamesText();

// The bindings a new player gets; keyboard ones follow the HUD's keyboard mapping (W, S, A, D, Space,
// Left Shift). `pad` holds gamepad control names, which the front end reads.
struct DefaultBinding {
  Action action;
  std::vector<std::string> keys;
  std::vector<std::string> pad;
  const char* help;
};
const std::vector<DefaultBinding>& DefaultBindings();

using KeyBindings = std::array<std::vector<Key>, kActionCount>;
KeyBindings DefaultKeyBindings();
// Names to keys; unknown names are skipped (the settings loader reports them).
KeyBindings KeyBindingsFromNames(const std::array<std::vector<std::string>, kActionCount>& names);

}  // namespace engine
