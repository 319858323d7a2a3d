#pragma once
// Turns keys and gamepad controls into what the game understands: engine keys, the on-screen axes
// "Horizontal" and "Vertical", and presses of the HUD's driving buttons. A driving key presses the
// on-screen button bound to its operation (a pointer down at its centre, up on release), so the UI
// ray cast decides exactly as for a finger: a covered or hidden button does nothing.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frontend/DesktopSettings.h"
#include "platform/Input.h"
#include "platform/Math.h"

namespace frontend {

enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// The operations of an action: `press` runs on the way down, `release` on the way up ("" for a tap).
struct ActionOperations {
  const char* press;
  const char* release;
};
ActionOperations OperationsOf(Action action);
// What Escape tries, in this order on the topmost screen: close or resume it, go back, pause.
const std::vector<std::string>& BackOperations();

class InputMapper {
 public:
  explicit InputMapper(const DesktopSettings& settings);
  void SetSettings(const DesktopSettings& settings);

  // ---- raw input, as it arrives ----
  void Key(engine::Key key, bool down);  // also fed to engine::Input
  void PadButton(PadControl control, bool down);
  void PadMotion(PadAxis axis, float value);  // sticks -1..1 (y down, as SDL reports), triggers 0..1
  void PadRemoved();                          // lets go of everything the pad held
  // Pointer drag that started on no widget: turns the on-screen axes (canvas units moved this frame).
  void Drag(engine::Vector2 canvasDelta) { drag_ += canvasDelta; }
  // While typing into an input field the keys belong to the text, not to driving.
  void SetTyping(bool typing) { typing_ = typing; }
  void ReleaseAll();

  // ---- once a frame, before the engine's frame ----
  // Sends the presses and releases that changed since the last call and sets the axes.
  void Update(float dt);

  // The gamepad's cursor on the canvas, while the right stick has moved it recently.
  std::optional<engine::Vector2> cursor() const { return cursorShown_ ? std::optional(cursor_) : std::nullopt; }
  void HideCursor() { cursorShown_ = false; }
  bool Held(Action action) const { return state_[static_cast<std::size_t>(action)]; }

  // Pointer ids the mapper uses for its presses (the mouse is 0, fingers count from 1).
  static constexpr int kPointerBase = 1000;

 private:
  bool KeysHeld(Action action) const;
  bool SourceHeld(Action action) const;
  bool PadControlHeld(PadControl c) const;
  float Axis(PadAxis a) const;  // after the dead zone
  void Press(Action action);
  void Release(Action action);
  void Back();

  DesktopSettings settings_;
  std::array<bool, static_cast<std::size_t>(engine::Key::Count)> keys_{};
  std::array<bool, static_cast<std::size_t>(PadControl::Count)> padButtons_{};
  std::array<float, static_cast<std::size_t>(PadAxis::Count)> padAxes_{};
  std::array<bool, kActionCount> state_{};
  std::array<std::optional<engine::Vector2>, kActionCount> heldAt_{};  // where a hold went down
  bool boostSpent_ = false;  // boost let go by an empty reserve; pressed again only after a release
  bool typing_ = false;
  engine::Vector2 drag_{0, 0};
  engine::Vector2 cursor_{960, 540};
  bool cursorShown_ = false;
  float cursorIdle_ = 0;
};

}  // namespace frontend
