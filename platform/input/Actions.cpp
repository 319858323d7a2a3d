/*
 * Holds the fixed tables of action names, key aliases and default bindings, and converts between
 * names and enum values. Default bindings are written as key names and pass through ParseKeyName,
 * the same conversion KeyBindingsFromNames applies to other lists, so an alias works in both.
 * Several functions rely on the order of the Action enum, so a change there has to be matched
 * here.
 */
#include "platform/input/Actions.h"

namespace engine {

namespace {
// An action's name sits at the index of its enum value: "Left" is entry 3, as is Action::Left. A
// new action needs its name at the same position; a forgotten last name would compile and leave an
// empty one.
constexpr std::array<std::string_view, kActionCount> kActionNames = {
    "Gas",   "Brake", "Handbrake", "Left", "Right", "Boost",    "Camera", "Pause",
    "Retry", "Skip",  "Mount",     "Back", "Next",  "Previous", "Submit", "Click"};

struct Alias {
  std::string_view name;
  Key key;
};
// Names players write for keys whose engine name is another.
constexpr Alias kAliases[] = {{"Enter", Key::Return}};
}  // namespace

std::string_view ActionName(Action action) {
  return kActionNames[static_cast<std::size_t>(action)];
}

// The comparison is exact, so "gas" does not match "Gas".
std::optional<Action> ActionFromName(std::string_view name) {
  for (std::size_t i = 0; i < kActionCount; ++i)
    if (kActionNames[i] == name) return static_cast<Action>(i);
  return std::nullopt;
}

bool IsHudAction(Action action) {
  // Holds because the HUD's actions come first in the enum and end with Mount. One added after
  // Mount would be taken for an action of the UI itself.
  return static_cast<int>(action) <= static_cast<int>(Action::Mount);
}

Key ParseKeyName(std::string_view name) {
  // Aliases are tried before the engine's own names, so an alias would win over an engine key of
  // the same name.
  for (const Alias& a : kAliases)
    if (a.name == name) return a.key;
  return KeyFromName(name);
}

std::string KeyNamesText() {
  std::string text = "A-Z, 0-9, F1-F12";
  // Letters, digits and function keys are covered by the ranges in the opening text, so the loop
  // lists the keys from Space on. An alias follows its key's name in brackets.
  for (auto k = static_cast<int>(Key::Space); k < static_cast<int>(Key::Count); ++k) {
    text += ", ";
    text += KeyName(static_cast<Key>(k));
    for (const Alias& a : kAliases)
      if (a.key == static_cast<Key>(k)) text += " (or " + std::string(a.name) + ")";
  }
  return text;
}

// A key may serve a HUD action and a UI action together: DownArrow is in Brake and Next, Return in
// Skip and Submit. No key appears under two HUD actions, and new defaults must keep it so. The
// list is built at the first call and the reference stays valid afterwards.
const std::vector<DefaultBinding>& DefaultBindings() {
  static const std::vector<DefaultBinding> d = {
      {Action::Gas, {"W", "UpArrow"}, {"RightTrigger"}, "accelerate (the gas pedal)"},
      {Action::Brake, {"S", "DownArrow"}, {"LeftTrigger"}, "brake and reverse"},
      {Action::Handbrake, {"Space"}, {"B"}, "pull the handbrake"},
      {Action::Left, {"A", "LeftArrow"}, {"LeftStickLeft", "DPadLeft"}, "steer left"},
      {Action::Right, {"D", "RightArrow"}, {"LeftStickRight", "DPadRight"}, "steer right"},
      {Action::Boost, {"LeftShift"}, {"X", "RightShoulder"}, "boost (let go by itself when the reserve runs out)"},
      {Action::Camera, {"C"}, {"Y"}, "switch to the next camera"},
      {Action::Pause, {"P"}, {"Start"}, "pause the level"},
      {Action::Retry, {"R"}, {"LeftShoulder"}, "go back to the last checkpoint"},
      {Action::Skip, {"Return"}, {"RightStick"}, "skip the level's start animation"},
      {Action::Mount, {"M"}, {"LeftStick"}, "get off the horse, or on again when it is near"},
      {Action::Back, {"Escape"}, {"Back"}, "press the back or close button of the screen on top"},
      {Action::Next,
       {"Tab", "DownArrow", "RightArrow"},
       {"DPadDown", "DPadRight"},
       "move the keyboard focus to the next widget (while no driving button is on screen)"},
      {Action::Previous,
       {"UpArrow", "LeftArrow"},
       {"DPadUp", "DPadLeft"},
       "move the keyboard focus to the previous widget (while no driving button is on screen)"},
      {Action::Submit, {"Return"}, {"A"}, "press the widget that has the keyboard focus"},
      {Action::Click, {}, {"A"}, "click at the gamepad cursor (moved with the right stick)"},
  };
  return d;
}

// Keeps the order of the names and any duplicates. Key::None is dropped, so it never gets into a
// binding list.
KeyBindings KeyBindingsFromNames(const std::array<std::vector<std::string>, kActionCount>& names) {
  KeyBindings out;
  for (std::size_t a = 0; a < kActionCount; ++a)
    for (const std::string& name : names[a])
      if (const Key k = ParseKeyName(name); k != Key::None) out[a].push_back(k);
  return out;
}

KeyBindings DefaultKeyBindings() {
  std::array<std::vector<std::string>, kActionCount> names;
  // Placed by the row's action and not by its position, so the rows may stand in any order; an
  // action without a row would get no keys.
  for (const DefaultBinding& b : DefaultBindings()) names[static_cast<std::size_t>(b.action)] = b.keys;
  return KeyBindingsFromNames(names);
}

}  // namespace engine
