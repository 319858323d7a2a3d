#pragma once
// Keys and on-screen axes as behaviours read them. The front end and the runner feed them; the
// frame loop turns presses into "down this frame" and "up this frame".
#include <string>
#include <string_view>

namespace engine {

enum class Key {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Space,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  Return,
  Escape,
  Backspace,
  Tab,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Count
};

Key KeyFromName(std::string_view name);  // "W", "Space", "LeftShift", "F1" ...; Key::None if unknown
std::string_view KeyName(Key key);

namespace Input {
bool GetKey(Key key);
bool GetKeyDown(Key key);  // went down since the previous frame
bool GetKeyUp(Key key);
float GetAxis(std::string_view name);  // "Horizontal", "Vertical": -1..1
// Mouse-wheel notches turned this frame: positive up (or left on a tilting wheel), negative down.
float GetScrollWheel();

// Feeding side.
void SetKey(Key key, bool down);
void SetAxis(std::string_view name, float value);
void AddScrollWheel(float notches);
void EndFrame();  // called by the frame loop: clears the "this frame" edges
void Reset();
}  // namespace Input

}  // namespace engine
