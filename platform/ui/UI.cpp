#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace engine {

namespace {
UI::Hit DirectHit(const std::vector<Canvas*>& canvases, Selectable* widget, Vector2 p);
}  // namespace

// Canvases of this engine instance, and the pointer events waiting for the next frame.
class UISystem : public System {
 public:
  struct PointerEvent {
    enum class Kind { Down, Up, Move } kind;
    Vector2 p;
    int pointer;
    Ref<Selectable> target;  // a press that already knows its widget: no ray cast
    bool direct = false;
  };

  void BeforeUpdate() override {
    if (queue_.empty()) return;  // most frames: no finger moved
    // Presses made while these are delivered wait for the next frame. The list delivered from is
    // this call's own (a delivery may run a frame of its own), with the storage of the last one, so
    // neither list allocates again.
    std::vector<PointerEvent> events = std::move(spare_);
    events.swap(queue_);
    for (const PointerEvent& e : events) Deliver(e);
    events.clear();
    spare_ = std::move(events);
  }

  void Deliver(const PointerEvent& e) {
    switch (e.kind) {
      case PointerEvent::Kind::Down: {
        const UI::Hit hit = e.direct ? DirectHit(canvases, e.target.get(), e.p) : UI::Raycast(e.p);
        if (Held* held = HeldBy(e.pointer))
          held->widget = Ref<Selectable>(hit.handler);
        else
          held_.push_back({e.pointer, Ref<Selectable>(hit.handler)});
        // A press made by focus (the pointer the focus used) keeps the focus; any other press ends it.
        if (e.pointer != focusPointer_) keyboardFocus_ = {};
        if (InputField* field = hit.handler ? hit.handler->AsInputField() : nullptr)
          focused_ = Ref<InputField>(field);
        else
          focused_ = {};
        RefreshPressed(hit.handler);
        if (hit.handler) hit.handler->OnPointerDown(e.p);
        break;
      }
      case PointerEvent::Kind::Up: {
        Held* held = HeldBy(e.pointer);
        if (!held) break;
        Ref<Selectable> pressed = std::move(held->widget);
        held_.erase(held_.begin() + (held - held_.data()));
        if (Selectable* s = pressed.get()) {
          RefreshPressed(s);
          const bool over = (e.direct ? DirectHit(canvases, s, e.p) : UI::Raycast(e.p)).handler == s;
          s->OnPointerUp(e.p, over);
        }
        break;
      }
      case PointerEvent::Kind::Move: {
        if (Held* held = HeldBy(e.pointer))
          if (Selectable* s = held->widget.get(); s && s->IsInteractable()) s->OnDrag(e.p);
        break;
      }
    }
  }

  void RefreshPressed(Selectable* s) {
    if (!s) return;
    bool held = false;
    for (const Held& h : held_)
      if (h.widget.get() == s) held = true;
    s->pressed_ = held;
  }

  bool IsHeld(const Selectable& s) const {
    for (const Held& h : held_)
      if (h.widget.get() == &s) return true;
    return false;
  }

  std::vector<Canvas*> canvases;
  long nextSerial = 1;
  std::vector<PointerEvent> queue_;
  std::vector<PointerEvent> spare_;  // empty: the storage BeforeUpdate delivered from last
  // What each pointer holds: a few fingers at most, so a list, not a map that allocates per press.
  struct Held {
    int pointer;
    Ref<Selectable> widget;
  };
  std::vector<Held> held_;
  Held* HeldBy(int pointer) {
    for (Held& h : held_)
      if (h.pointer == pointer) return &h;
    return nullptr;
  }
  Ref<InputField> focused_;
  Ref<Selectable> keyboardFocus_;
  int focusPointer_ = -1;  // the pointer of the last press made through the keyboard focus
};

namespace {

// Every canvas group attached to an object, in attachment order. Never destroyed: groups leave it from
// their destructors, and the engine's objects can outlive a static list at exit.
std::vector<const CanvasGroup*>& LiveGroups() {
  static auto& groups = *new std::vector<const CanvasGroup*>();
  return groups;
}

UISystem& Sys() {
  return Engine::Get().GetOrCreateSystem<UISystem>();
}

// Whether the object carries a canvas: a look at the few canvases there are, not at its components.
bool HasCanvas(const GameObject& o) {
  for (const Canvas* c : Sys().canvases)
    if (&c->gameObject() == &o) return true;
  return false;
}

bool HasCanvasAbove(const GameObject& o) {
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    if (HasCanvas(t->gameObject())) return true;
  return false;
}

// The placement frame of an object: its rectangle's top-left corner on the canvas, canvas units per
// local unit, and its size in local units.
struct Frame {
  Vector2 origin{0, 0};
  Vector2 scale{1, 1};
  Vector2 size{kCanvasWidth, kCanvasHeight};
};

// `t`'s frame, placed in its parent's; `top` is the outermost canvas above it (it fills the screen) or
// null when there is none.
Frame FrameBelow(const Transform& t, const Transform* top) {
  if (&t == top) return Frame{};
  const Transform* parentT = t.parent();
  const Frame parent = parentT ? FrameBelow(*parentT, top) : Frame{};
  const RectTransform* rt = t.gameObject().GetComponent<RectTransform>();
  const Vector2 aMin = rt ? rt->anchorMin : Vector2(0, 0);
  const Vector2 aMax = rt ? rt->anchorMax : Vector2(1, 1);
  const Vector2 pivot = rt ? rt->pivot : Vector2(0.5f, 0.5f);
  const Vector2 delta = rt ? rt->sizeDelta : Vector2(0, 0);
  const Vector3& lp = t.localPosition();
  const Vector3& ls = t.localScale();
  Frame f;
  f.size = parent.size * (aMax - aMin) + delta;
  const Vector2 reference = parent.size * (aMin + (aMax - aMin) * pivot) + Vector2(lp.x, lp.y);
  const Vector2 pivotOnCanvas = parent.origin + parent.scale * reference;
  f.scale = parent.scale * Vector2(ls.x, ls.y);
  f.origin = pivotOnCanvas - f.scale * pivot * f.size;
  return f;
}

// A canvas inside another is laid out as any rectangle; only the outermost fills the screen. One walk
// up finds it, so a deep widget costs a look at each parent once.
Frame FrameOf(const GameObject& o) {
  const Transform* top = nullptr;
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (HasCanvas(t->gameObject())) top = t;
  return FrameBelow(o.transform(), top);
}

Rect ToRect(const Frame& f) {
  Rect r{f.origin.x, f.origin.y, f.size.x * f.scale.x, f.size.y * f.scale.y};
  if (r.width < 0) {
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}

std::vector<Canvas*> RootCanvasesInDrawOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : Sys().canvases)
    if (c->enabled && c->gameObject().activeInHierarchy() && !c->gameObject().IsBeingDestroyed() &&
        !HasCanvasAbove(c->gameObject()))
      out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationIndex() < b->creationIndex();
  });
  return out;
}

// Depth first, parents before children, earlier siblings first: back to front.
template <class Fn>
void Walk(GameObject& o, bool raycastsBlocked, Fn&& fn) {
  if (!o.activeSelf() || o.IsBeingDestroyed()) return;
  if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) raycastsBlocked = true;
  fn(o, raycastsBlocked);
  for (Transform* child : o.transform().children()) Walk(child->gameObject(), raycastsBlocked, fn);
}

template <class Fn>
void WalkAll(Fn&& fn) {
  for (Canvas* c : RootCanvasesInDrawOrder()) Walk(c->gameObject(), false, fn);
}

// What a direct press reaches. Only another canvas drawn above the widget's can cover it (inside its
// own canvas the HUD hides what it must by switching it off): then the press takes the ray cast at
// the widget's centre like any other; otherwise the widget itself, while it takes presses.
UI::Hit DirectHit(const std::vector<Canvas*>& canvases, Selectable* widget, Vector2 p) {
  UI::Hit hit;
  if (!widget || !widget->IsInteractable()) return hit;
  const Canvas* top = nullptr;  // the root canvas drawn last
  for (const Canvas* c : canvases) {
    if (top && (c->sortingOrder != top->sortingOrder ? c->sortingOrder < top->sortingOrder
                                                     : c->creationIndex() < top->creationIndex()))
      continue;
    if (c->enabled && c->gameObject().activeInHierarchy() && !c->gameObject().IsBeingDestroyed() &&
        !HasCanvasAbove(c->gameObject()))
      top = c;
  }
  if (!top || !widget->transform().IsChildOf(top->transform())) return UI::Raycast(p);
  hit.handler = widget;
  return hit;
}

template <class W>
std::vector<W*> BoundTo(std::string_view op, std::vector<Binding> W::*list) {
  std::vector<W*> out;
  WalkAll([&](GameObject& o, bool) {
    for (W* w : o.GetComponents<W>())
      if (w->IsInteractable())
        for (const Binding& b : w->*list)
          if (b.operation == op && b.target) {
            out.push_back(w);
            break;
          }
  });
  return out;
}

void FireAll(const std::vector<Binding>& list, const Value& v) {
  // A binding may destroy or rebuild the widget, and with it the list: work from a copy. Most lists
  // (every driving button's) hold one binding with a short name and no argument of its own: its name
  // is copied onto the stack, where a copy of the list would cost two allocations per press.
  if (list.empty()) return;
  if (const Binding& only = list.front(); list.size() == 1 && std::holds_alternative<std::monostate>(only.arg)) {
    char name[64];
    if (only.operation.size() <= sizeof name) {
      const std::size_t length = only.operation.copy(name, sizeof name);
      if (Behaviour* target = only.target.get()) target->CallOperation({name, length}, v);
      return;
    }
  }
  const std::vector<Binding> copy = list;
  for (const Binding& b : copy) b.Fire(v);
}

}  // namespace

// ---------------------------------------------------------------- Canvas, CanvasGroup, RectTransform

void CanvasGroup::OnAttach() {
  LiveGroups().push_back(this);
}

// Gone with the component itself, so that a group stays in force up to the moment it is destroyed.
CanvasGroup::~CanvasGroup() {
  std::erase(LiveGroups(), this);
}

void Canvas::OnAttach() {
  UISystem& s = Sys();
  serial_ = s.nextSerial++;
  s.canvases.push_back(this);
}

void Canvas::OnDetach() {
  std::erase(Sys().canvases, this);
}

Vector2 RectTransform::anchoredPosition() const {
  return {transform().localPosition().x, transform().localPosition().y};
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  transform().SetLocalPosition({p.x, p.y, transform().localPosition().z});
}

Vector2 RectTransform::size() const {
  return FrameOf(gameObject()).size;
}

Rect RectTransform::rect() const {
  const Vector2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::WorldRect() const {
  return ToRect(FrameOf(gameObject()));
}

void RectTransform::Stretch(float inset) {
  UI::Placement::Fill(inset).ApplyTo(*this);
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 s) {
  UI::Placement::At(anchor, position, s).ApplyTo(*this);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  anchorMin = min;
  anchorMax = max;
}

void RectTransform::SetSizeWithCurrentAnchors(Vector2 s) {
  const Transform* p = transform().parent();
  const Vector2 parentSize = p ? FrameOf(p->gameObject()).size : Vector2(kCanvasWidth, kCanvasHeight);
  sizeDelta = s - parentSize * (anchorMax - anchorMin);
}

// ---------------------------------------------------------------- Graphic

float Graphic::EffectiveAlpha() const {
  float a = color.a;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha;
  return a;
}

Rect Graphic::WorldRect() const {
  return ToRect(FrameOf(gameObject()));
}

std::optional<Rect> Graphic::ClipRect() const {
  std::optional<Rect> clip;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    auto* m = t->gameObject().GetComponent<RectMask>();
    if (!m || !m->enabled()) continue;
    const Rect r = ToRect(FrameOf(t->gameObject()));
    if (!clip) {
      clip = r;
      continue;
    }
    const float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
    const float x1 = std::min(clip->xMax(), r.xMax()), y1 = std::min(clip->yMax(), r.yMax());
    clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  return clip;
}

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
  return GetComponentInParent<Canvas>();
}

bool Graphic::IsVisible() const {
  if (!isActiveAndEnabled() || EffectiveAlpha() <= 0) return false;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && !c->enabled) return false;
  return canvas() != nullptr;
}

// ---------------------------------------------------------------- bindings and widgets

bool Binding::Fire(const Value& v) const {
  Behaviour* t = target.get();
  if (!t) return false;
  return t->CallOperation(operation, std::holds_alternative<std::monostate>(arg) ? v : arg);
}

bool Selectable::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // There are few groups and most let presses through, so only those that do not are looked at, not
  // every parent's components. An object's first group is the one that counts.
  for (const CanvasGroup* g : LiveGroups())
    if (g->enabled() && !g->interactable && transform().IsChildOf(g->transform()) &&
        g->gameObject().GetComponent<CanvasGroup>() == g)
      return false;
  return true;
}

void Button::Bind(Behaviour* target, std::string operation, Value arg) {
  onClick.push_back({Ref<Behaviour>(target), std::move(operation), std::move(arg)});
}

void Button::BindPress(Behaviour* target, std::string downOp, std::string upOp) {
  if (!downOp.empty()) onDown.push_back({Ref<Behaviour>(target), std::move(downOp), {}});
  if (!upOp.empty()) onUp.push_back({Ref<Behaviour>(target), std::move(upOp), {}});
}

void Button::OnPointerDown(Vector2) {
  if (IsInteractable()) FireAll(onDown, {});
}

void Button::OnPointerUp(Vector2, bool overThis) {
  // The release always reaches a held driving button, even when the finger slid off it.
  Ref<Behaviour> self(this);
  FireAll(onUp, {});
  if (self && overThis && IsInteractable()) FireAll(onClick, {});
}

float Slider::Limit(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float v) {
  v = Limit(v);
  if (v == value_) return;
  SetValueWithoutNotify(v);
  FireAll(onValueChanged, value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Limit(v);
  if (Image* img = fillImage.get()) img->fillAmount = normalizedValue();
}

void Slider::OnPointerDown(Vector2 p) {
  if (IsInteractable()) OnDrag(p);
}

void Slider::OnDrag(Vector2 p) {
  const Rect r = ToRect(FrameOf(gameObject()));
  if (r.width <= 0) return;
  const float t = std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f);
  SetValue(minValue + t * (maxValue - minValue));
}

bool Selectable::hasKeyboardFocus() const {
  return Sys().keyboardFocus_.get() == this;
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  FireAll(onValueChanged, isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  if (Graphic* g = graphic.get()) g->SetEnabled(on);
}

void Toggle::OnPointerUp(Vector2, bool overThis) {
  if (overThis && IsInteractable()) SetIsOn(!isOn_);
}

void InputField::SetText(std::string t) {
  SetTextWithoutNotify(std::move(t));
  FireAll(onValueChanged, text_);
  FireAll(onEndEdit, text_);
}

void InputField::SetTextWithoutNotify(std::string t) {
  if (characterLimit > 0 && static_cast<int>(t.size()) > characterLimit)
    t.resize(static_cast<std::size_t>(characterLimit));
  text_ = std::move(t);
  if (Text* label = textComponent.get()) label->text = text_;
}

bool InputField::isFocused() const {
  return Sys().focused_.get() == this;
}

void InputField::Type(std::string_view typed) {
  if (!IsInteractable()) return;
  SetTextWithoutNotify(text_ + std::string(typed));
  FireAll(onValueChanged, text_);
}

void InputField::Backspace() {
  if (!IsInteractable() || text_.empty()) return;
  std::string t = text_;
  // Remove one whole UTF-8 character.
  std::size_t cut = t.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
  t.resize(cut);
  SetTextWithoutNotify(std::move(t));
  FireAll(onValueChanged, text_);
}

void InputField::Submit() {
  if (!IsInteractable()) return;
  FireAll(onEndEdit, text_);
  if (isFocused()) UI::ClearFocus();
}

// ---------------------------------------------------------------- UI

namespace UI {

Hit Raycast(Vector2 p) {
  Hit hit;
  WalkAll([&](GameObject& o, bool blocked) {
    if (blocked) return;
    for (Graphic* g : o.GetComponents<Graphic>())
      if (g->raycastTarget && g->enabled() && g->WorldRect().Contains(p)) {
        const auto clip = g->ClipRect();
        if (!clip || clip->Contains(p)) hit.graphic = g;  // later = on top
      }
  });
  if (!hit.graphic) return hit;
  // The nearest enabled selectable takes the event; a non-interactable one swallows it.
  for (const Transform* t = &hit.graphic->transform(); t; t = t->parent()) {
    for (Selectable* s : t->gameObject().GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) {
        hit.handler = s->IsInteractable() ? s : nullptr;
        return hit;
      }
  }
  return hit;
}

void PointerDown(Vector2 p, int pointer) {
  Sys().queue_.push_back({UISystem::PointerEvent::Kind::Down, p, pointer, {}, false});
}
void PointerUp(Vector2 p, int pointer) {
  Sys().queue_.push_back({UISystem::PointerEvent::Kind::Up, p, pointer, {}, false});
}
void PointerMove(Vector2 p, int pointer) {
  Sys().queue_.push_back({UISystem::PointerEvent::Kind::Move, p, pointer, {}, false});
}
void PointerDownOn(Selectable& widget, int pointer) {
  const auto* rt = widget.GetComponent<RectTransform>();
  PointerDownOn(widget, pointer, rt ? rt->WorldRect().Center() : Vector2(0, 0));
}
void PointerDownOn(Selectable& widget, int pointer, Vector2 at) {
  Sys().queue_.push_back({UISystem::PointerEvent::Kind::Down, at, pointer, Ref<Selectable>(&widget), true});
}
void PointerUpDirect(Vector2 p, int pointer) {
  Sys().queue_.push_back({UISystem::PointerEvent::Kind::Up, p, pointer, {}, true});
}
void Click(Vector2 p, int pointer) {
  PointerDown(p, pointer);
  PointerUp(p, pointer);
}
bool IsHeld(const Selectable& widget) {
  return Sys().IsHeld(widget);
}

InputField* FocusedInputField() {
  return Sys().focused_.get();
}
void ClearFocus() {
  Sys().focused_ = {};
}

bool IsUncovered(const Selectable& widget) {
  const auto* rt = widget.GetComponent<RectTransform>();
  return rt && Raycast(rt->WorldRect().Center()).handler == &widget;
}

namespace {
// Uncovered interactable widgets in reading order: top to bottom, then left to right.
std::vector<Selectable*> FocusOrder() {
  std::vector<Selectable*> out;
  WalkAll([&](GameObject& o, bool) {
    for (Selectable* s : o.GetComponents<Selectable>())
      if (s->IsInteractable() && IsUncovered(*s)) out.push_back(s);
  });
  std::stable_sort(out.begin(), out.end(), [](const Selectable* a, const Selectable* b) {
    const Vector2 pa = a->GetComponent<RectTransform>()->WorldRect().Center();
    const Vector2 pb = b->GetComponent<RectTransform>()->WorldRect().Center();
    return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
  });
  return out;
}
}  // namespace

Selectable* KeyboardFocus() {
  return Sys().keyboardFocus_.get();
}

void SetKeyboardFocus(Selectable* widget) {
  Sys().keyboardFocus_ = Ref<Selectable>(widget);
}

Selectable* MoveKeyboardFocus(int step) {
  const std::vector<Selectable*> order = FocusOrder();
  if (order.empty()) return nullptr;
  const auto n = static_cast<long>(order.size());
  const auto at = std::find(order.begin(), order.end(), KeyboardFocus());
  long index = 0;
  if (at == order.end())
    index = step >= 0 ? 0 : n - 1;
  else
    index = (((at - order.begin()) + step) % n + n) % n;
  SetKeyboardFocus(order[static_cast<std::size_t>(index)]);
  return order[static_cast<std::size_t>(index)];
}

bool PressKeyboardFocus(int pointer) {
  Selectable* s = KeyboardFocus();
  if (!s || !s->IsInteractable() || !IsUncovered(*s)) return false;
  if (InputField* field = s->AsInputField()) {
    Sys().focused_ = Ref<InputField>(field);
    return true;
  }
  if (dynamic_cast<Slider*>(s)) return false;  // a click would set it to its middle
  Sys().focusPointer_ = pointer;
  Click(s->GetComponent<RectTransform>()->WorldRect().Center(), pointer);
  return true;
}

Button* TopmostCancelButton() {
  Button* top = nullptr;
  WalkAll([&](GameObject& o, bool) {
    for (Button* b : o.GetComponents<Button>())
      if (b->cancel && b->IsInteractable() && IsUncovered(*b)) top = b;  // later in draw order = on top
  });
  return top;
}

std::vector<Button*> ButtonsBoundTo(std::string_view op) {
  return BoundTo<Button>(op, &Button::onClick);
}
std::vector<Button*> ButtonsPressBoundTo(std::string_view op) {
  return BoundTo<Button>(op, &Button::onDown);
}
std::vector<Slider*> SlidersBoundTo(std::string_view op) {
  return BoundTo<Slider>(op, &Slider::onValueChanged);
}
std::vector<Toggle*> TogglesBoundTo(std::string_view op) {
  return BoundTo<Toggle>(op, &Toggle::onValueChanged);
}
std::vector<InputField*> InputFieldsBoundTo(std::string_view op) {
  std::vector<InputField*> out = BoundTo<InputField>(op, &InputField::onEndEdit);
  for (InputField* f : BoundTo<InputField>(op, &InputField::onValueChanged))
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  return out;
}

std::vector<const Graphic*> DrawList() {
  std::vector<const Graphic*> out;
  WalkAll([&](GameObject& o, bool) {
    for (Graphic* g : o.GetComponents<Graphic>())
      if (g->enabled() && g->EffectiveAlpha() > 0) out.push_back(g);
  });
  return out;
}

std::vector<Canvas*> Canvases() {
  return RootCanvasesInDrawOrder();
}

// ---------------------------------------------------------------- builders

void Placement::ApplyTo(RectTransform& rt) const {
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(position);
}

RectTransform* EnsureRect(GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return rt;
  return object.AddComponent<RectTransform>();
}

Canvas* AddCanvas(GameObject& root, int sortingOrder) {
  Canvas* c = root.GetComponent<Canvas>();
  if (!c) c = root.AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  EnsureRect(root)->Stretch();
  return c;
}

GameObject* MakeCanvas(std::string name, int sortingOrder) {
  GameObject* o = CreateGameObject(std::move(name));
  AddCanvas(*o, sortingOrder);
  return o;
}

GameObject* Element(Transform* parent, std::string name, const Placement& placement) {
  GameObject* o = CreateGameObject(std::move(name), parent);
  placement.ApplyTo(*EnsureRect(*o));
  return o;
}

GameObject* Panel(Transform* parent, std::string name, const Placement& placement, Color color) {
  GameObject* o = Element(parent, std::move(name), placement);
  o->AddComponent<Image>()->color = color;
  return o;
}

Image* Picture(Transform* parent, std::string name, const Placement& placement, std::string sprite, Color color) {
  GameObject* o = Element(parent, std::move(name), placement);
  auto* img = o->AddComponent<Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  return img;
}

Text* Label(Transform* parent, std::string name, const Placement& placement, std::string text, int fontSize,
            Color color, Text::Align align) {
  GameObject* o = Element(parent, std::move(name), placement);
  auto* t = o->AddComponent<Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  t->color = color;
  t->align = align;
  return t;
}

Button* MakeButton(Transform* parent, std::string name, const Placement& placement, std::string text, Behaviour* target,
                   std::string op, Value arg, std::string sprite) {
  Image* bg = Picture(parent, std::move(name), placement, std::move(sprite), Color{0.18f, 0.2f, 0.26f, 1});
  GameObject& o = bg->gameObject();
  auto* b = o.AddComponent<Button>();
  if (target && !op.empty()) b->Bind(target, std::move(op), std::move(arg));
  if (!text.empty()) Label(&o.transform(), "Text", Placement::Fill(), std::move(text), 36);
  return b;
}

Slider* MakeSlider(Transform* parent, std::string name, const Placement& placement, float minValue, float maxValue,
                   float value, Behaviour* target, std::string op) {
  GameObject* o = Panel(parent, std::move(name), placement, Color{0.1f, 0.1f, 0.12f, 0.8f});
  auto* fill = Picture(&o->transform(), "Fill", Placement::Fill(), "", Color{0.95f, 0.65f, 0.1f, 1});
  fill->raycastTarget = false;
  fill->type = Image::Type::Filled;
  auto* s = o->AddComponent<Slider>();
  s->minValue = minValue;
  s->maxValue = maxValue;
  s->SetValueWithoutNotify(value);
  s->fillImage = Ref<Image>(fill);
  fill->fillAmount = s->normalizedValue();
  if (target && !op.empty()) s->onValueChanged.push_back({Ref<Behaviour>(target), std::move(op), {}});
  return s;
}

Toggle* MakeToggle(Transform* parent, std::string name, const Placement& placement, bool isOn, Behaviour* target,
                   std::string op) {
  GameObject* o = Panel(parent, std::move(name), placement, Color{0.18f, 0.2f, 0.26f, 1});
  Image* check = Picture(&o->transform(), "Checkmark", Placement::Fill(8), "ui/check", Color::White());
  check->raycastTarget = false;
  auto* t = o->AddComponent<Toggle>();
  t->graphic = Ref<Graphic>(check);
  t->SetIsOnWithoutNotify(isOn);
  if (target && !op.empty()) t->onValueChanged.push_back({Ref<Behaviour>(target), std::move(op), {}});
  return t;
}

InputField* MakeInputField(Transform* parent, std::string name, const Placement& placement, std::string text,
                           Behaviour* target, std::string endEditOp) {
  GameObject* o = Panel(parent, std::move(name), placement, Color{0.95f, 0.95f, 0.95f, 1});
  Text* label = Label(&o->transform(), "Text", Placement::Fill(8), text, 36, Color::Black(), Text::Align::Left);
  auto* f = o->AddComponent<InputField>();
  f->textComponent = Ref<Text>(label);
  f->SetTextWithoutNotify(std::move(text));
  if (target && !endEditOp.empty()) f->onEndEdit.push_back({Ref<Behaviour>(target), std::move(endEditOp), {}});
  return f;
}

}  // namespace UI
}  // namespace engine
