#include "frontend/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UI.h"
#include "platform/vehicle/DrivingInput.h"

namespace frontend {

namespace {
constexpr float kStickPress = 0.5f;         // steering travel (after sensitivity) that presses a steer button
constexpr float kTriggerPress = 0.5f;       // trigger travel that presses
constexpr float kDragUnitsPerAxis = 20.0f;  // canvas units of drag in one frame that give a full axis
constexpr float kBoostEmpty = 5.0f;         // reserve at which a held boost lets go by itself

std::size_t I(Action a) {
  return static_cast<std::size_t>(a);
}

engine::Vector2 CentreOf(const engine::Button* b) {
  const auto* rt = b->GetComponent<engine::RectTransform>();
  return rt ? rt->WorldRect().Center() : engine::Vector2(engine::kCanvasWidth / 2, engine::kCanvasHeight / 2);
}

// The topmost active button bound to the operation (press-bound first for holds, click-bound first for taps).
const engine::Button* FindButton(const std::string& op, bool hold) {
  std::vector<engine::Button*> found = hold ? engine::UI::ButtonsPressBoundTo(op) : engine::UI::ButtonsBoundTo(op);
  if (found.empty()) found = hold ? engine::UI::ButtonsBoundTo(op) : engine::UI::ButtonsPressBoundTo(op);
  return found.empty() ? nullptr : found.back();
}
}  // namespace

ActionOperations OperationsOf(Action action) {
  switch (action) {
    case Action::Gas:
      return {"OnPress_Gas", "OnRelease_Gas"};
    case Action::Brake:
      return {"OnPress_Brake", "OnRelease_Brake"};
    case Action::Handbrake:
      return {"OnPress_Handbrake", "OnRelease_Handbrake"};
    case Action::Left:
      return {"OnPress_LeftSteer", "OnRelease_Steer1"};
    case Action::Right:
      return {"OnPress_RightSteer", "OnRelease_Steer2"};
    case Action::Boost:
      return {"OnPress_NOS", "OnRelease_NOS"};
    case Action::Camera:
      return {"OnPress_Camera", ""};
    case Action::Pause:
      return {"OnPress_Pause", ""};
    case Action::Retry:
      return {"OnPress_Retry", ""};
    case Action::Skip:
      return {"OnPress_SkipStartAnimation", ""};
    case Action::Back:
    case Action::Click:
    case Action::Count:
      break;
  }
  return {"", ""};
}

const std::vector<std::string>& BackOperations() {
  static const std::vector<std::string> ops = {"OnPress_Resume", "OnPress_Close", "OnPress_Cancel",
                                               "OnPress_No",     "OnPress_Back",  "OnPress_Pause"};
  return ops;
}

InputMapper::InputMapper(const DesktopSettings& settings) : settings_(settings) {}

void InputMapper::SetSettings(const DesktopSettings& settings) {
  ReleaseAll();
  settings_ = settings;
}

void InputMapper::Key(engine::Key key, bool down) {
  if (key == engine::Key::None || key == engine::Key::Count) return;
  keys_[static_cast<std::size_t>(key)] = down;
  if (!typing_ || !down) engine::Input::SetKey(key, down);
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
  for (std::size_t k = 0; k < keys_.size(); ++k)
    if (keys_[k]) engine::Input::SetKey(static_cast<engine::Key>(k), false);
  keys_.fill(false);
  PadRemoved();
  for (std::size_t a = 0; a < kActionCount; ++a)
    if (state_[a]) Release(static_cast<Action>(a));
  state_.fill(false);
  boostSpent_ = false;
  drag_ = {0, 0};
  engine::Input::SetAxis("Horizontal", 0);
  engine::Input::SetAxis("Vertical", 0);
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

bool InputMapper::KeysHeld(Action action) const {
  if (typing_) return false;
  for (const std::string& name : settings_.keys[I(action)])
    if (const engine::Key k = engine::KeyFromName(name); k != engine::Key::None && keys_[static_cast<std::size_t>(k)])
      return true;
  return false;
}

bool InputMapper::SourceHeld(Action action) const {
  if (KeysHeld(action)) return true;
  for (const std::string& name : settings_.pad[I(action)])
    if (const PadControl c = PadControlFromName(name); c != PadControl::None && PadControlHeld(c)) return true;
  return false;
}

void InputMapper::Press(Action action) {
  const int pointer = kPointerBase + static_cast<int>(I(action));
  if (action == Action::Back) return Back();
  if (action == Action::Click) {
    if (!cursorShown_) {
      cursorShown_ = true;  // the first press shows where the cursor is
      return;
    }
    engine::UI::PointerDown(cursor_, pointer);
    heldAt_[I(action)] = cursor_;
    return;
  }
  const ActionOperations ops = OperationsOf(action);
  const bool hold = ops.release[0] != '\0';
  const engine::Button* button = FindButton(ops.press, hold);
  if (!button) return;  // no such button on screen: nothing to press
  const engine::Vector2 at = CentreOf(button);
  if (hold) {
    engine::UI::PointerDown(at, pointer);
    heldAt_[I(action)] = at;
  } else {
    engine::UI::Click(at, pointer);
  }
}

void InputMapper::Release(Action action) {
  auto& at = heldAt_[I(action)];
  if (!at) return;
  engine::UI::PointerUp(*at, kPointerBase + static_cast<int>(I(action)));
  at.reset();
}

void InputMapper::Back() {
  // The topmost screen's button wins: a pause screen's resume before the HUD's pause under it.
  const std::vector<engine::Canvas*> canvases = engine::UI::Canvases();
  const engine::Button* best = nullptr;
  long bestCanvas = -1;
  for (const std::string& op : BackOperations())
    for (const engine::Button* b : engine::UI::ButtonsBoundTo(op)) {
      const engine::Vector2 at = CentreOf(b);
      if (engine::UI::Raycast(at).handler != b) continue;  // covered
      const engine::Canvas* c = b->GetComponentInParent<engine::Canvas>();
      while (c && c->gameObject().transform().parent())
        if (auto* up = c->gameObject().transform().parent()->gameObject().GetComponentInParent<engine::Canvas>())
          c = up;
        else
          break;
      const long index = static_cast<long>(std::find(canvases.begin(), canvases.end(), c) - canvases.begin());
      if (index > bestCanvas) {
        best = b;
        bestCanvas = index;
      }
    }
  if (best) engine::UI::Click(CentreOf(best), kPointerBase + static_cast<int>(I(Action::Back)));
}

void InputMapper::Update(float dt) {
  // The gamepad cursor.
  const engine::Vector2 stick(Axis(PadAxis::RightX), Axis(PadAxis::RightY));
  if (stick.x != 0 || stick.y != 0) {
    cursorShown_ = true;
    cursor_ += stick * settings_.pointerSpeed * dt;
    cursor_.x = std::clamp(cursor_.x, 0.0f, engine::kCanvasWidth);
    cursor_.y = std::clamp(cursor_.y, 0.0f, engine::kCanvasHeight);
    if (heldAt_[I(Action::Click)]) {
      engine::UI::PointerMove(cursor_, kPointerBase + static_cast<int>(I(Action::Click)));
      heldAt_[I(Action::Click)] = cursor_;
    }
  }

  for (std::size_t a = 0; a < kActionCount; ++a) {
    const auto action = static_cast<Action>(a);
    bool held = SourceHeld(action);
    if (action == Action::Boost) {
      if (!held) boostSpent_ = false;
      if (held && state_[a] && engine::DrivingInput::nosValue <= kBoostEmpty) boostSpent_ = true;
      if (boostSpent_) held = false;
    }
    if (held == state_[a]) continue;
    state_[a] = held;
    if (held)
      Press(action);
    else
      Release(action);
  }

  // The on-screen axes: keys, the left stick and a drag on empty screen.
  const auto keys = [&](Action a) { return KeysHeld(a) ? 1.0f : 0.0f; };
  float h = keys(Action::Right) - keys(Action::Left);
  float v = keys(Action::Gas) - keys(Action::Brake);
  h = std::clamp(h, -1.0f, 1.0f) + Axis(PadAxis::LeftX) * settings_.steeringSensitivity + drag_.x / kDragUnitsPerAxis;
  v = std::clamp(v, -1.0f, 1.0f) - Axis(PadAxis::LeftY) - drag_.y / kDragUnitsPerAxis;
  drag_ = {0, 0};
  engine::Input::SetAxis("Horizontal", std::clamp(h, -1.0f, 1.0f));
  engine::Input::SetAxis("Vertical", std::clamp(v, -1.0f, 1.0f));
}

}  // namespace frontend
