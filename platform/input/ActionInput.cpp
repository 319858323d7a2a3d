/*
 * Folds raw key state and the actions other sources hold into one held flag per action, and turns
 * changes of that flag into UI calls. Update drives this: where the new flag differs from the
 * stored one it calls Press or Release. Press remembers where a hold went down, and Release lifts
 * the pointer at that same point. The axes are set anew at each Update, while ReleaseAll brings
 * keys, holds and axes back to rest.
 */
#include "platform/input/ActionInput.h"

#include <algorithm>

#include "platform/input/ActionMap.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/DrivingInput.h"

namespace engine {

namespace {
constexpr float kBoostEmpty = 5.0f;  // reserve at which a held boost lets go by itself

std::size_t I(Action a) {
  return static_cast<std::size_t>(a);
}

Vector2 CentreOf(const Selectable& b) {
  const auto* rt = b.GetComponent<RectTransform>();
  return rt ? rt->WorldRect().Center() : Vector2(kCanvasWidth / 2, kCanvasHeight / 2);
}

// The topmost active button bound to the operation (press-bound first for holds, click-bound first for taps).
const Button* FindButton(const std::string& op, bool hold) {
  std::vector<Button*> found = hold ? UI::ButtonsPressBoundTo(op) : UI::ButtonsBoundTo(op);
  // The other kind of binding is the fallback, so a hold whose operation sits on a click still
  // finds its button.
  if (found.empty()) found = hold ? UI::ButtonsBoundTo(op) : UI::ButtonsPressBoundTo(op);
  return found.empty() ? nullptr : found.back();
}

// While the player drives, the arrows steer: focus moves only when no driving button is on screen.
bool DrivingButtonShown() {
  for (std::size_t a = 0; a < kActionCount; ++a) {
    const ActionOperations& ops = ActionMap::Of(static_cast<Action>(a));
    // A tap's button does not count as a driving button, so it leaves the keyboard focus free to
    // move.
    if (!ops.hold()) continue;
    for (const Button* b : UI::ButtonsPressBoundTo(ops.press))
      if (UI::IsUncovered(*b)) return true;
  }
  return false;
}
}  // namespace

ActionInput::ActionInput() : ActionInput(DefaultKeyBindings()) {}

ActionInput::ActionInput(const KeyBindings& keys) : bindings_(keys) {
  ActionMap::Of(Action::Gas);  // reads the action map now, so its problems show at start
}

void ActionInput::SetKeyBindings(const KeyBindings& keys) {
  // Must come before the swap: a key that is still down is forgotten here and cannot act under the
  // new bindings until Key reports it down again.
  ReleaseAll();
  bindings_ = keys;
}

void ActionInput::Key(engine::Key key, bool down) {
  if (key == Key::None || key == Key::Count) return;
  // Recorded even while typing, so a key still down when typing ends counts again. Ups reach Input
  // in either case; otherwise a key pressed before typing began would stay down there.
  keys_[static_cast<std::size_t>(key)] = down;
  if (!typing_ || !down) Input::SetKey(key, down);
}

void ActionInput::ReleaseAll() {
  // Input has to hear of the keys before the array is cleared, since the array is the record of
  // which ones are down.
  for (std::size_t k = 0; k < keys_.size(); ++k)
    if (keys_[k]) Input::SetKey(static_cast<engine::Key>(k), false);
  keys_.fill(false);
  for (std::size_t a = 0; a < kActionCount; ++a)
    if (state_[a]) Release(static_cast<Action>(a));
  state_.fill(false);
  boostSpent_ = false;
  Input::SetAxis("Horizontal", 0);
  Input::SetAxis("Vertical", 0);
}

bool ActionInput::KeysHeld(Action action) const {
  if (typing_) return false;
  for (const engine::Key k : bindings_[I(action)])
    if (keys_[static_cast<std::size_t>(k)]) return true;
  return false;
}

void ActionInput::Press(Action action) {
  switch (action) {
    case Action::Back:
      if (const Button* cancel = UI::TopmostCancelButton()) UI::Click(CentreOf(*cancel), PointerOf(action));
      return;
    case Action::Next:
    case Action::Previous:
      if (!DrivingButtonShown()) UI::MoveKeyboardFocus(action == Action::Next ? 1 : -1);
      return;
    case Action::Submit:
      UI::PressKeyboardFocus(PointerOf(action));
      return;
    case Action::Click:
    case Action::Count:
      return;
    default:
      break;
  }
  const ActionOperations& ops = ActionMap::Of(action);
  if (ops.press.empty()) return;
  const Button* button = FindButton(ops.press, ops.hold());
  if (!button) return;  // no such button on screen: nothing to press
  const Vector2 at = CentreOf(*button);
  if (ops.hold()) {
    // The point is kept because the button may move or vanish before the release, and the pointer
    // must come up where it went down.
    UI::PointerDown(at, PointerOf(action));
    heldAt_[I(action)] = at;
  } else {
    UI::Click(at, PointerOf(action));
  }
}

void ActionInput::Release(Action action) {
  auto& at = heldAt_[I(action)];
  // Empty for taps and for holds that found no button, so there is no pointer to lift.
  if (!at) return;
  UI::PointerUp(*at, PointerOf(action));
  at.reset();
}

void ActionInput::Update(const ActionSet& others, Vector2 otherAxes) {
  for (std::size_t a = 0; a < kActionCount; ++a) {
    const auto action = static_cast<Action>(a);
    if (action == Action::Click) continue;
    bool held = KeysHeld(action) || others[a];
    // With the key held and the reserve down to 5, boostSpent_ turns held off and the button is
    // released. It stays off until the key goes up. A new press at reserve 3 goes down once and is
    // let go at the next Update, because state_ is then true.
    if (action == Action::Boost) {
      if (!held) boostSpent_ = false;
      if (held && state_[a] && DrivingInput::nosValue <= kBoostEmpty) boostSpent_ = true;
      if (boostSpent_) held = false;
    }
    if (held == state_[a]) continue;
    // Set whether or not Press finds a button, so a key held with no button on screen is not tried
    // again until it is let go.
    state_[a] = held;
    if (held)
      Press(action);
    else
      Release(action);
  }
  // Reads the keys and not state_, because other sources bring their share through otherAxes and
  // would count twice. Right key plus 0.5 gives 1.5, clamped to 1; left key plus 0.5 gives -0.5.
  const auto keys = [&](Action a) { return KeysHeld(a) ? 1.0f : 0.0f; };
  const float h = std::clamp(keys(Action::Right) - keys(Action::Left), -1.0f, 1.0f) + otherAxes.x;
  const float v = std::clamp(keys(Action::Gas) - keys(Action::Brake), -1.0f, 1.0f) + otherAxes.y;
  Input::SetAxis("Horizontal", std::clamp(h, -1.0f, 1.0f));
  Input::SetAxis("Vertical", std::clamp(v, -1.0f, 1.0f));
}

}  // namespace engine
