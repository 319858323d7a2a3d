/*
 * Holds the keys, named axes and wheel movement of the current frame in one shared State. The
 * feeding side changes it through SetKey, SetAxis and AddScrollWheel, and readers query it.
 * EndFrame must run once per frame after the readers, because it clears the edges and the wheel
 * while held keys and axes stay.
 */
#include "platform/Input.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/Math.h"

namespace engine {

namespace {
// Indexed by the value of Key, so the order must match the enum exactly; a key added there needs
// its name at the same place here.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "None",    "A",      "B",      "C",         "D",     "E",         "F",          "G",           "H",
    "I",       "J",      "K",      "L",         "M",     "N",         "O",          "P",           "Q",
    "R",       "S",      "T",      "U",         "V",     "W",         "X",          "Y",           "Z",
    "0",       "1",      "2",      "3",         "4",     "5",         "6",          "7",           "8",
    "9",       "F1",     "F2",     "F3",        "F4",    "F5",        "F6",         "F7",          "F8",
    "F9",      "F10",    "F11",    "F12",       "Space", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt", "Return", "Escape", "Backspace", "Tab",   "UpArrow",   "DownArrow",  "LeftArrow",   "RightArrow"};

struct State {
  std::array<bool, static_cast<std::size_t>(Key::Count)> held{}, down{}, up{};
  // The transparent comparison lets GetAxis look up a string_view without building a string.
  std::map<std::string, float, std::less<>> axes;
  float wheel = 0;  // notches this frame
};
State& S() {
  static State s;
  return s;
}
std::size_t Idx(Key k) {
  return static_cast<std::size_t>(k);
}
}  // namespace

Key KeyFromName(std::string_view name) {
  // Starts past "None", which yields Key::None through the fallback anyway. The match is exact,
  // including case.
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

// `key` must be a real key: Key::Count would index past the end.
std::string_view KeyName(Key key) {
  return kNames[Idx(key)];
}

namespace Input {
bool GetKey(Key key) {
  return S().held[Idx(key)];
}
bool GetKeyDown(Key key) {
  return S().down[Idx(key)];
}
bool GetKeyUp(Key key) {
  return S().up[Idx(key)];
}
// An axis that was never set reads as 0 and is not added to the map.
float GetAxis(std::string_view name) {
  auto it = S().axes.find(name);
  return it == S().axes.end() ? 0.0f : it->second;
}
void SetKey(Key key, bool down) {
  // Repeats of the same state are dropped, so keyboard auto-repeat does not raise a new down edge.
  // A press and release within one frame leave both edges set and the key not held.
  if (key == Key::None || S().held[Idx(key)] == down) return;
  S().held[Idx(key)] = down;
  (down ? S().down : S().up)[Idx(key)] = true;
}
void SetAxis(std::string_view name, float value) {
  S().axes[std::string(name)] = Clamp(value, -1, 1);
}
float GetScrollWheel() {
  return S().wheel;
}
void AddScrollWheel(float notches) {
  S().wheel += notches;
}
void EndFrame() {
  S().down.fill(false);
  S().up.fill(false);
  S().wheel = 0;
}
void Reset() {
  S() = State{};
}
}  // namespace Input

}  // namespace engine
