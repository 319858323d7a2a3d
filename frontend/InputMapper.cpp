#include "frontend/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UI.h"

namespace frontend {

namespace {
constexpr float kStickPress = 0.5f;         // steering travel (after sensitivity) that presses a steer button
constexpr float kTriggerPress = 0.5f;       // trigger travel that presses
constexpr float kDragUnitsPerAxis = 20.0f;  // canvas units of drag in one frame that give a full axis
}  // namespace

InputMapper::InputMapper(const DesktopSettings& settings)
    : settings_(settings), keys_(engine::KeyBindingsFromNames(settings.keys)) {}

void InputMapper::SetSettings(const DesktopSettings& settings) {
  ReleaseAll();
  settings_ = settings;
  keys_.SetKeyBindings(engine::KeyBindingsFromNames(settings.keys));
}

void InputMapper::PadButton(PadControl control, bool down) {
  if (control != PadControl::None && control != PadControl::Count)
    padButtons_[static_cast<std::size_t>(control)] = down;
}

void InputMapper::PadMotion(PadAxis axis, float value) {
  padAxes_[static_cast<std::size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void InputMapper::PadRemoved() {
  padButtons_.fill(false);
  padAxes_.fill(0);
}

void InputMapper::ReleaseAll() {
  PadRemoved();
  keys_.ReleaseAll();
  UpdateClick();
  drag_ = {0, 0};
}

float InputMapper::Axis(PadAxis a) const {
  const float v = padAxes_[static_cast<std::size_t>(a)];
  const float dz = settings_.deadZone;
  if (std::abs(v) <= dz) return 0;
  return std::copysign((std::abs(v) - dz) / (1 - dz), v);
}

bool InputMapper::PadControlHeld(PadControl c) const {
  const float steer = settings_.steeringSensitivity;
  switch (c) {
    case PadControl::LeftTrigger:
      return Axis(PadAxis::LeftTrigger) >= kTriggerPress;
    case PadControl::RightTrigger:
      return Axis(PadAxis::RightTrigger) >= kTriggerPress;
    case PadControl::LeftStickLeft:
      return Axis(PadAxis::LeftX) * steer <= -kStickPress;
    case PadControl::LeftStickRight:
      return Axis(PadAxis::LeftX) * steer >= kStickPress;
    case PadControl::LeftStickUp:
      return Axis(PadAxis::LeftY) <= -kStickPress;
    case PadControl::LeftStickDown:
      return Axis(PadAxis::LeftY) >= kStickPress;
    case PadControl::RightStickLeft:
      return Axis(PadAxis::RightX) <= -kStickPress;
    case PadControl::RightStickRight:
      return Axis(PadAxis::RightX) >= kStickPress;
    case PadControl::RightStickUp:
      return Axis(PadAxis::RightY) <= -kStickPress;
    case PadControl::RightStickDown:
      return Axis(PadAxis::RightY) >= kStickPress;
    default:
      return padButtons_[static_cast<std::size_t>(c)];
  }
}

bool InputMapper::PadHeld(Action action) const {
  for (const std::string& name : settings_.pad[static_cast<std::size_t>(action)])
    if (const PadControl c = PadControlFromName(name); c != PadControl::None && PadControlHeld(c)) return true;
  return false;
}

// The pad's A at the cursor. With a widget focused the press is the focus's (Submit), not the cursor's.
void InputMapper::UpdateClick() {
  const bool held = PadHeld(Action::Click);
  if (held == clickHeld_) return;
  clickHeld_ = held;
  const int pointer = engine::ActionInput::PointerOf(Action::Click);
  if (!held) {
    if (clickAt_) engine::UI::PointerUp(*clickAt_, pointer);
    clickAt_.reset();
    return;
  }
  if (engine::UI::KeyboardFocus()) return;
  if (!cursorShown_) {
    cursorShown_ = true;  // the first press shows where the cursor is
    return;
  }
  engine::UI::PointerDown(cursor_, pointer);
  clickAt_ = cursor_;
}

void InputMapper::Update(float dt) {
  // The gamepad cursor; moving it ends the keyboard focus, so the pad's A clicks where it points.
  const engine::Vector2 stick(Axis(PadAxis::RightX), Axis(PadAxis::RightY));
  if (stick.x != 0 || stick.y != 0) {
    cursorShown_ = true;
    engine::UI::SetKeyboardFocus(nullptr);
    cursor_ += stick * settings_.pointerSpeed * dt;
    cursor_.x = std::clamp(cursor_.x, 0.0f, engine::kCanvasWidth);
    cursor_.y = std::clamp(cursor_.y, 0.0f, engine::kCanvasHeight);
    if (clickAt_) {
      engine::UI::PointerMove(cursor_, engine::ActionInput::PointerOf(Action::Click));
      clickAt_ = cursor_;
    }
  }

  engine::ActionSet pad{};
  for (std::size_t a = 0; a < kActionCount; ++a) pad[a] = PadHeld(static_cast<Action>(a));
  pad[static_cast<std::size_t>(Action::Click)] = false;
  // The left stick and a drag on empty screen turn the on-screen axes beside the keys.
  const engine::Vector2 axes(Axis(PadAxis::LeftX) * settings_.steeringSensitivity + drag_.x / kDragUnitsPerAxis,
                             -Axis(PadAxis::LeftY) - drag_.y / kDragUnitsPerAxis);
  drag_ = {0, 0};
  keys_.Update(pad, axes);
  UpdateClick();
}

}  // namespace frontend
