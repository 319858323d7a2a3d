#pragma once
// The desktop's input: keys go through the shared ActionInput (the same path as the runner's `key`);
// gamepad buttons and sticks add the actions they hold and their turn of the on-screen axes; the right
// stick moves a cursor that the pad's A clicks when no widget has the keyboard focus.
#include <array>
#include <optional>

#include "frontend/DesktopSettings.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/input/ActionInput.h"

namespace frontend {

enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class InputMapper {
 public:
  explicit InputMapper(const DesktopSettings& settings);
  void SetSettings(const DesktopSettings& settings);

  // ---- raw input, as it arrives ----
  void Key(engine::Key key, bool down) { keys_.Key(key, down); }  // also fed to engine::Input
  void PadButton(PadControl control, bool down);
  void PadMotion(PadAxis axis, float value);  // sticks -1..1 (y down, as SDL reports), triggers 0..1
  void PadRemoved();                          // lets go of everything the pad held
  // Pointer drag that started on no widget: turns the on-screen axes (canvas units moved this frame).
  void Drag(engine::Vector2 canvasDelta) { drag_ += canvasDelta; }
  // While typing into an input field the keys belong to the text, not to driving.
  void SetTyping(bool typing) { keys_.SetTyping(typing); }
  void ReleaseAll();

  // ---- once a frame, before the engine's frame ----
  // Sends the presses and releases that changed since the last call and sets the axes.
  void Update(float dt);

  // The gamepad's cursor on the canvas, while the right stick has moved it recently.
  std::optional<engine::Vector2> cursor() const { return cursorShown_ ? std::optional(cursor_) : std::nullopt; }
  void HideCursor() { cursorShown_ = false; }
  bool Held(Action action) const { return action == Action::Click ? clickHeld_ : keys_.Held(action); }

  static constexpr int kPointerBase = engine::ActionInput::kPointerBase;

 private:
  bool PadHeld(Action action) const;
  bool PadControlHeld(PadControl c) const;
  float Axis(PadAxis a) const;  // after the dead zone
  void UpdateClick();

  DesktopSettings settings_;
  engine::ActionInput keys_;
  std::array<bool, static_cast<std::size_t>(PadControl::Count)> padButtons_{};
  std::array<float, static_cast<std::size_t>(PadAxis::Count)> padAxes_{};
  bool clickHeld_ = false;
  std::optional<engine::Vector2> clickAt_;  // where the cursor's press went down
  engine::Vector2 drag_{0, 0};
  engine::Vector2 cursor_{960, 540};
  bool cursorShown_ = false;
};

}  // namespace frontend
