#pragma once
// UI widgets as components, laid out on a 1920x1080 reference canvas (origin top-left, x right, y down,
// units = reference pixels; the front end scales the canvas to the window). Clicks from the mouse and
// from the headless runner go through the same ray cast (UI::PointerDown/Up), so whatever covers a
// widget on screen also takes its clicks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Value.h"

namespace engine {

inline constexpr float kCanvasWidth = 1920;
inline constexpr float kCanvasHeight = 1080;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vector2 Center() const { return {x + width / 2, y + height / 2}; }
  bool operator==(const Rect&) const = default;
};

// A float that stays in 0..1 whatever is assigned to it (fill amounts).
class Unit01 {
 public:
  Unit01(float v = 0) : v_(Clamp01(v)) {}  // NOLINT: implicit by design
  Unit01& operator=(float v) {
    v_ = Clamp01(v);
    return *this;
  }
  Unit01& operator+=(float d) { return *this = v_ + d; }
  Unit01& operator-=(float d) { return *this = v_ - d; }
  operator float() const { return v_; }  // NOLINT: implicit by design

 private:
  static float Clamp01(float v) { return v != v ? 0.0f : (v < 0 ? 0.0f : (v > 1 ? 1.0f : v)); }
  float v_;
};

// The root of a screen. Canvases draw by sortingOrder, then by creation order.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool enabled = true;  // a disabled canvas draws nothing and takes no clicks
  long creationIndex() const { return serial_; }

 protected:
  void OnAttach() override;
  void OnDetach() override;

 private:
  long serial_ = 0;
};

// Where a widget sits inside its parent. The anchored position (the pivot's offset from the anchor
// reference point) is the object's transform().localPosition() x,y, so moving the transform moves the widget.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // Size in local units: the parent's size times the anchor span, plus sizeDelta.
  Vector2 size() const;
  // Local rectangle, relative to the pivot (y down).
  Rect rect() const;
  // The rectangle on the canvas, including every parent's placement and scale.
  Rect WorldRect() const;

  // Fill the parent (anchors 0..1, no size difference, centred), optionally inset on every side.
  void Stretch(float inset = 0);
  // Anchor and pivot at one point of the parent (e.g. {0,0} top-left, {0.5,1} bottom centre), then
  // place the pivot at `position` from it with `size`.
  void Place(Vector2 anchor, Vector2 position, Vector2 size);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetSizeWithCurrentAnchors(Vector2 size);  // sets sizeDelta so that size() becomes `size`
};

// Multiplies the alpha of everything below it; what opacity tweens change.
class CanvasGroup : public Behaviour {
 public:
  ~CanvasGroup() override;
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

 protected:
  void OnAttach() override;
};

// Clips what is below it to its own rectangle (drawing and clicks), e.g. a scrolling strip's viewport.
class RectMask : public Behaviour {};

// Something drawn on a canvas.
class Graphic : public Behaviour {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // The colour's alpha times the alpha of every enabled canvas group above (and on) this object.
  float EffectiveAlpha() const;
  Rect WorldRect() const;
  // The intersection of every enabled RectMask above (and on) this object; nothing when unclipped.
  std::optional<Rect> ClipRect() const;
  RectTransform* rectTransform() const;
  // The canvas this graphic belongs to (the nearest one above it), or nullptr.
  Canvas* canvas() const;
  // Active, enabled, under an active canvas: what the front end draws.
  bool IsVisible() const;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::string sprite;  // picture name the front end resolves ("flags/us", "ui/star"); empty = plain colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  Unit01 fillAmount = 1.0f;
  bool preserveAspect = false;
};

class Text : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 36;
  Align align = Align::Center;
  bool bold = false;
};

// A persistent listener: an operation of a behaviour, with a fixed argument or the widget's value.
struct Binding {
  Ref<Behaviour> target;
  std::string operation;
  Value arg;  // when it holds a value, it is passed instead of the widget's value

  // Calls the operation; false when the target is gone or has no such operation.
  bool Fire(const Value& v = {}) const;
};

class InputField;

// Base of everything that reacts to the pointer.
class Selectable : public Behaviour {
 public:
  bool interactable = true;
  // interactable, active and enabled, and no canvas group above turns interaction off.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  // Tab/arrows walked here (UI::KeyboardFocus); the front end draws a focus ring.
  bool hasKeyboardFocus() const;

  // Pointer events, called by the UI system after the ray cast.
  virtual void OnPointerDown(Vector2 /*p*/) {}
  virtual void OnPointerUp(Vector2 /*p*/, bool /*overThis*/) {}
  virtual void OnDrag(Vector2 /*p*/) {}
  // The widget as an input field (which a press gives the text focus), or nullptr: asked at every
  // press, where a dynamic_cast would cost more than the rest of the press.
  virtual InputField* AsInputField() { return nullptr; }

 protected:
  void OnDisable() override { pressed_ = false; }

 private:
  friend class UISystem;
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  std::vector<Binding> onClick;  // pointer up over the button that got the down
  std::vector<Binding> onDown;   // pointer down (driving buttons: press)
  std::vector<Binding> onUp;     // pointer up, wherever it is (driving buttons: release)
  // The back/close of its screen: Escape and the pad's Back press the topmost one.
  bool cancel = false;

  void Bind(Behaviour* target, std::string operation, Value arg = {});
  void BindPress(Behaviour* target, std::string downOp, std::string upOp);

  void OnPointerDown(Vector2 p) override;
  void OnPointerUp(Vector2 p, bool overThis) override;
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  std::vector<Binding> onValueChanged;  // with the float value
  Ref<Image> fillImage;                 // its fill amount follows the normalised value

  float value() const { return value_; }
  float normalizedValue() const;
  void SetValue(float v);  // clamps; fires onValueChanged when the value changes
  void SetValueWithoutNotify(float v);

  void Awake() override { SetValueWithoutNotify(value_); }
  void OnPointerDown(Vector2 p) override;
  void OnDrag(Vector2 p) override;

 private:
  float Limit(float v) const;
  float value_ = 0;
};

class Toggle : public Selectable {
 public:
  std::vector<Binding> onValueChanged;  // with the bool value
  Ref<Graphic> graphic;                 // the check mark: enabled exactly when on
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);  // fires onValueChanged when it changes
  void SetIsOnWithoutNotify(bool on);

  void Awake() override { SetIsOnWithoutNotify(isOn_); }
  void OnPointerUp(Vector2 p, bool overThis) override;

 private:
  bool isOn_ = false;
};

class InputField : public Selectable {
 public:
  std::vector<Binding> onValueChanged;  // with the text
  std::vector<Binding> onEndEdit;       // with the text
  int characterLimit = 0;               // 0: none
  Ref<Text> textComponent;              // shows the text
  std::string text() const { return text_; }
  InputField* AsInputField() override { return this; }
  void SetText(std::string t);  // fires onValueChanged and onEndEdit
  void SetTextWithoutNotify(std::string t);
  bool isFocused() const;
  // Keyboard input while focused (the front end): typed text, one deleted character, Enter.
  void Type(std::string_view typed);
  void Backspace();
  void Submit();

 private:
  std::string text_;
};

namespace UI {

struct Hit {
  Graphic* graphic = nullptr;
  Selectable* handler = nullptr;
};

// The topmost active raycast-target graphic under the point (canvases in reverse draw order, later
// siblings first; below a canvas group with blocksRaycasts false nothing is hit), then the first
// interactable Selectable on it or above it. A graphic that covers a button therefore takes its click.
Hit Raycast(Vector2 canvasPoint);

// Queued; delivered in the frame's BeforeUpdate step by the engine's UI system.
// `pointer` tells touches apart (one finger holds gas while another steers); the mouse is pointer 0.
void PointerDown(Vector2 p, int pointer = 0);
void PointerUp(Vector2 p, int pointer = 0);
void PointerMove(Vector2 p, int pointer = 0);
// A down and an up at the same point, delivered in the same frame.
void Click(Vector2 p, int pointer = 0);
// For a bot that has found its button once and presses it often (the autopilot): the same queue,
// held state and delivery as PointerDown/Up at the widget's centre, without the ray cast through the
// whole UI while the widget's canvas is the topmost (a screen opened above it gets the press through
// the ray cast, as a finger's). The up, at the point of the down, releases whatever the pointer holds.
void PointerDownOn(Selectable& widget, int pointer);
// The same at a point the caller worked out already (the widget's centre, kept while it stays put).
void PointerDownOn(Selectable& widget, int pointer, Vector2 at);
void PointerUpDirect(Vector2 p, int pointer);
// Whether a pointer is held on this widget.
bool IsHeld(const Selectable& widget);

// Text typed by the player goes to the focused input field (the one last clicked).
InputField* FocusedInputField();
void ClearFocus();

// Whether a click at the widget's centre reaches it: nothing covers it.
bool IsUncovered(const Selectable& widget);

// Keyboard focus: the widget Tab or the arrows walked to, which Enter or the pad's A presses. A pointer
// press clears it, so the focus ring shows only while the player uses keys or a pad.
Selectable* KeyboardFocus();
void SetKeyboardFocus(Selectable* widget);
// Moves the focus `step` places through the uncovered interactable widgets in reading order (top to
// bottom, then left to right), wrapping round; with no focus yet, +1 takes the first and -1 the last.
Selectable* MoveKeyboardFocus(int step);
// Presses the focused widget: a click at its centre (through the ray cast, as a pointer's) for a button or
// a toggle, text focus for an input field. False when nothing uncovered has the focus.
bool PressKeyboardFocus(int pointer);

// The topmost uncovered interactable button marked `cancel`, or nullptr.
Button* TopmostCancelButton();

// Active, interactable widgets with a binding of that operation, in draw order.
std::vector<Button*> ButtonsBoundTo(std::string_view op);       // onClick
std::vector<Button*> ButtonsPressBoundTo(std::string_view op);  // onDown
std::vector<Slider*> SlidersBoundTo(std::string_view op);
std::vector<Toggle*> TogglesBoundTo(std::string_view op);
std::vector<InputField*> InputFieldsBoundTo(std::string_view op);

// Every visible graphic, in draw order (back to front).
std::vector<const Graphic*> DrawList();
// Every active canvas, in draw order.
std::vector<Canvas*> Canvases();

// ---- builders for screen prefabs ----

// Where a widget goes in its parent.
struct Placement {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{0, 0};  // anchored position
  Vector2 size{100, 100};  // sizeDelta

  // Pivot and anchor at one point of the parent (0..1, y down), `position` from it, `size` big.
  static Placement At(Vector2 anchor, Vector2 position, Vector2 size) {
    return {anchor, anchor, anchor, position, size};
  }
  // Centred in the parent.
  static Placement Centered(Vector2 position, Vector2 size) { return At({0.5f, 0.5f}, position, size); }
  // Fills the parent, inset on every side.
  static Placement Fill(float inset = 0) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}}; }
  void ApplyTo(RectTransform& rt) const;
};

// Makes `root` a screen root: a Canvas with a full-canvas RectTransform.
Canvas* AddCanvas(GameObject& root, int sortingOrder = 0);
// A new object with a canvas, at the top level.
GameObject* MakeCanvas(std::string name, int sortingOrder = 0);
// The object's RectTransform, added if it has none.
RectTransform* EnsureRect(GameObject& object);
// An empty widget object (RectTransform only).
GameObject* Element(Transform* parent, std::string name, const Placement& placement);
// A plain coloured rectangle (an Image with no picture).
GameObject* Panel(Transform* parent, std::string name, const Placement& placement, Color color);
Image* Picture(Transform* parent, std::string name, const Placement& placement, std::string sprite,
               Color color = Color::White());
Text* Label(Transform* parent, std::string name, const Placement& placement, std::string text, int fontSize = 36,
            Color color = Color::White(), Text::Align align = Text::Align::Center);
// A button with a background image and a centred label child named "Text" (no label when text is empty).
Button* MakeButton(Transform* parent, std::string name, const Placement& placement, std::string text, Behaviour* target,
                   std::string op, Value arg = {}, std::string sprite = "");
Slider* MakeSlider(Transform* parent, std::string name, const Placement& placement, float minValue, float maxValue,
                   float value, Behaviour* target = nullptr, std::string op = "");
Toggle* MakeToggle(Transform* parent, std::string name, const Placement& placement, bool isOn,
                   Behaviour* target = nullptr, std::string op = "");
InputField* MakeInputField(Transform* parent, std::string name, const Placement& placement, std::string text,
                           Behaviour* target = nullptr, std::string endEditOp = "");

}  // namespace UI

}  // namespace engine
