/*
 * Reads animator controllers from JSON and plays them on game objects as a state machine of curves
 * and timed events. Load parses a controller once and shares it by name through a cache, while an
 * Animator keeps its own state, clock, bools and triggers. Advance moves the clock, fires the
 * events it passed, poses the targets and then looks for a transition; Enter poses a state at time
 * zero and fires its events there. An event can destroy the animator or change its state, so
 * Advance checks for both after firing. state_ points into the controller's states, so it is valid
 * only while controller_ keeps that controller alive.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/render/Render.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UI.h"

namespace engine {

namespace {

// A name that failed to load stays here as a null entry, so a hit can be null too.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
  return cache;
}

// Component names an event may give; the empty one means behaviours of any type. FireEvents tests
// the same names one by one, so a name added only here would parse and then match nothing.
const std::set<std::string, std::less<>> kComponents = {"",       "MeshRenderer", "Graphic", "Light",
                                                        "Camera", "AudioSource",  "Animator"};

// Parameters are read before states and states before transitions, because a transition's names
// are checked against what c already holds. The checks run only while the reader is ok, so a
// failed read does not bring a second, misleading error.
AnimatorController ParseController(ContentReader& r) {
  AnimatorController c;
  c.name = r.String("name", "");
  c.defaultState = r.String("defaultState", "");
  if (r.Has("parameters"))
    r.Array("parameters", [&](ContentReader& p, std::size_t) {
      AnimatorParameter param;
      param.name = p.String("name");
      const std::string type = p.String("type", "bool");
      if (type == "trigger")
        param.type = AnimatorParameter::Type::Trigger;
      else if (type != "bool" && p.ok())
        p.Fail(p.where() + "/type", "expected \"bool\" or \"trigger\"");
      param.defaultValue = p.Bool("default", false);
      // Looked up before the push below, or the parameter would find itself and count as a
      // duplicate.
      if (p.ok() && c.Parameter(param.name)) p.Fail(p.where() + "/name", "'" + param.name + "' appears twice");
      c.parameters.push_back(std::move(param));
    });
  r.Array(
      "states",
      [&](ContentReader& s, std::size_t) {
        AnimatorState state;
        state.name = s.String("name");
        if (s.ok() && state.name.empty()) s.Fail(s.where() + "/name", "must not be empty");
        if (s.ok() && c.Find(state.name)) s.Fail(s.where() + "/name", "'" + state.name + "' appears twice");
        state.length = s.Float("length", 0, 3600, 0);
        state.loop = s.Bool("loop", false);
        state.speed = s.Float("speed", 0, 100, 1);
        if (s.Has("curves"))
          s.Array("curves", [&](ContentReader& cr, std::size_t) {
            AnimationCurve curve;
            curve.path = cr.String("path", "");
            const std::string prop = cr.String("property");
            if (prop == "localPosition")
              curve.property = AnimationCurve::Property::LocalPosition;
            else if (prop == "localEulerAngles")
              curve.property = AnimationCurve::Property::LocalEulerAngles;
            else if (prop == "localScale")
              curve.property = AnimationCurve::Property::LocalScale;
            else if (cr.ok())
              cr.Fail(cr.where() + "/property", "expected localPosition, localEulerAngles or localScale");
            cr.Array(
                "keys",
                [&](ContentReader& k, std::size_t) {
                  curve.keys.emplace_back(k.Float("time", 0, 3600), k.Vec3("value"));
                },
                1);
            // Evaluate and StateLength rely on keys in time order. Keys with equal times keep
            // their order in the file, which Evaluate turns into a jump.
            std::stable_sort(curve.keys.begin(), curve.keys.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            state.curves.push_back(std::move(curve));
          });
        if (s.Has("events"))
          s.Array("events", [&](ContentReader& er, std::size_t) {
            AnimationEvent ev;
            ev.time = er.Float("time", 0, 3600);
            ev.path = er.String("path", "");
            // Left unset when absent: that means "do not touch", while false means "switch off".
            if (er.Has("active")) ev.active = er.Bool("active");
            if (er.Has("enabled")) ev.enabled = er.Bool("enabled");
            ev.component = er.String("component", "");
            ev.message = er.String("message", "");
            if (er.ok() && !kComponents.contains(ev.component))
              er.Fail(er.where() + "/component", "unknown component '" + ev.component + "'");
            // A component alone is not enough, since it only narrows what "enabled" applies to.
            if (er.ok() && !ev.active && !ev.enabled && ev.message.empty())
              er.Fail(er.where(), "an event needs \"active\", \"enabled\" or \"message\"");
            state.events.push_back(std::move(ev));
          });
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
        c.states.push_back(std::move(state));
      },
      1);
  if (r.Has("transitions"))
    r.Array("transitions", [&](ContentReader& t, std::size_t) {
      AnimatorTransition tr;
      tr.from = t.String("from");
      tr.to = t.String("to");
      if (t.Has("exitTime")) tr.exitTime = t.Float("exitTime", 0, 100);
      if (t.Has("conditions"))
        t.Array("conditions", [&](ContentReader& cd, std::size_t) {
          AnimatorCondition cond;
          cond.parameter = cd.String("parameter");
          cond.value = cd.Bool("value", true);
          if (cd.ok() && !c.Parameter(cond.parameter))
            cd.Fail(cd.where() + "/parameter", "no parameter '" + cond.parameter + "'");
          tr.conditions.push_back(std::move(cond));
        });
      if (t.ok() && tr.from != "Any" && !c.Find(tr.from)) t.Fail(t.where() + "/from", "no state '" + tr.from + "'");
      if (t.ok() && !c.Find(tr.to)) t.Fail(t.where() + "/to", "no state '" + tr.to + "'");
      // With neither, nothing would hold the transition back and it would be taken at the first
      // check.
      if (t.ok() && tr.conditions.empty() && !tr.exitTime)
        t.Fail(t.where(), "a transition needs conditions or an exit time");
      c.transitions.push_back(std::move(tr));
    });
  if (r.ok() && !c.defaultState.empty() && !c.Find(c.defaultState))
    r.Fail(r.where() + "/defaultState", "no state '" + c.defaultState + "'");
  return c;
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

// Animators that already hold a controller keep it through their own shared_ptr; only later loads
// read the files again, including those that failed before.
void ClearAnimatorCache() {
  Cache().clear();
}

// ---------------------------------------------------------------- controller

Vector3 AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return {0, 0, 0};
  if (t <= keys.front().first) return keys.front().second;
  if (t >= keys.back().first) return keys.back().second;
  // The first key at or after t ends the segment. With keys at 0, 1, 1 and 2, t = 1 gives the
  // first key at 1, and any later t blends from the second, so two keys at one time make a jump.
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].first) {
      const auto& [t0, v0] = keys[i - 1];
      const auto& [t1, v1] = keys[i];
      // Keys at 1 and 3 with t = 1.5 give u = 0.25, so a value going from 10 to 20 reads 12.5.
      const float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
      // Components blend on their own, Euler angles too: from 350 to 10 degrees the halfway value
      // is 180, not 0. A short turn across zero needs keys such as 350 and 370.
      return {Lerp(v0.x, v1.x, u), Lerp(v0.y, v1.y, u), Lerp(v0.z, v1.z, u)};
    }
  return keys.back().second;
}

const AnimatorState* AnimatorController::Find(std::string_view state) const {
  for (const auto& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

const AnimatorParameter* AnimatorController::Parameter(std::string_view n) const {
  for (const auto& p : parameters)
    if (p.name == n) return &p;
  return nullptr;
}

// Returns null on bad text or bad content and puts the message in error, if one is given. The file
// name serves the messages and stands in for a missing name: "animators/door.json" gives "door".
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const std::string& file, const std::string& text,
                                                                    std::string* error) {
  auto doc = ContentFile::FromText(file, text);
  if (!doc) {
    if (error) *error = doc.error().Message();
    return nullptr;
  }
  ContentReader r(doc->root(), file);
  AnimatorController c = ParseController(r);
  if (!r.ok()) {
    if (error) *error = r.error()->Message();
    return nullptr;
  }
  if (c.name.empty()) c.name = std::filesystem::path(file).stem().string();
  return std::make_shared<const AnimatorController>(std::move(c));
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<const AnimatorController> made;
  // The name becomes part of a path, so one with a slash, a backslash or two dots in a row is
  // refused before any file is read.
  const bool safe = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                    name.find("..") == std::string::npos;
  const std::string file = "animators/" + name + ".json";
  if (!safe) {
    Log::Error("animator controller name '" + name + "' is not a plain name");
  } else {
    std::string err;
    auto text = Files::ReadAll(Files::ContentFolder() / file);
    if (!text) {
      Log::Error(ContentError{file, "", text.error()}.Message());
    } else {
      made = Parse(file, *text, &err);
      if (!made) Log::Error(err);
    }
  }
  cache[name] = made;  // a failure is reported once
  return made;
}

// ---------------------------------------------------------------- animator

void Animator::OnAttach() {
  // The list holds a plain pointer, so OnDetach must take it out again before this animator goes
  // away.
  RenderSystem::Of().animators.push_back(this);
}
void Animator::OnDetach() {
  std::erase(RenderSystem::Of().animators, this);
}

// Drops all parameter values and the current state, which pointed into the old controller. Before
// the first OnEnable the new one is only stored; after it, the default state starts at once. Null
// leaves the animator without a state, and Advance then does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  bools_.clear();
  triggers_.clear();
  state_ = nullptr;
  if (controller_)
    for (const auto& p : controller_->parameters)
      if (p.type == AnimatorParameter::Type::Bool) bools_[p.name] = p.defaultValue;
  if (controller_ && live_) OnEnable();
}

void Animator::Awake() {
  LoadController();
}

void Animator::LoadController() {
  if (!controller_ && !controllerName.empty()) {
    auto c = AnimatorController::Load(controllerName);
    if (c) {
      controller_ = std::move(c);
      // Bools set before the controller was loaded keep their value; only the others get the
      // default.
      for (const auto& p : controller_->parameters)
        if (p.type == AnimatorParameter::Type::Bool && !bools_.contains(p.name)) bools_[p.name] = p.defaultValue;
    }
  }
}

// Starts over from the default state each time, or from the first state if none is named or found.
// Bools and triggers keep the values they had.
void Animator::OnEnable() {
  live_ = true;
  LoadController();
  if (!controller_ || controller_->states.empty()) return;
  const AnimatorState* start =
      controller_->defaultState.empty() ? &controller_->states.front() : controller_->Find(controller_->defaultState);
  Enter(start ? start : &controller_->states.front());
}

void Animator::SetBool(std::string_view n, bool value) {
  bools_[std::string(n)] = value;
}

// A name that was never set reads as false.
bool Animator::GetBool(std::string_view n) const {
  auto it = bools_.find(std::string(n));
  return it != bools_.end() && it->second;
}

// Stays set until a transition uses it, ResetTrigger removes it or SetController clears it.
void Animator::SetTrigger(std::string_view n) {
  triggers_[std::string(n)] = true;
}
void Animator::ResetTrigger(std::string_view n) {
  triggers_.erase(std::string(n));
}

bool Animator::HasState(std::string_view s) const {
  return controller_ && controller_->Find(s);
}

void Animator::Play(std::string_view s) {
  const AnimatorState* st = controller_ ? controller_->Find(s) : nullptr;
  if (!st) {
    Log::Warning("'" + gameObject().name + "': animator has no state '" + std::string(s) + "'");
    return;
  }
  Enter(st);
}

// A positive length wins even over later keys and events, which are then not reached. Otherwise
// the state lasts until its last key or event: keys ending at 0.8 and an event at 1.2 give 1.2.
float Animator::StateLength(const AnimatorState& s) const {
  if (s.length > 0) return s.length;
  float end = 0;
  for (const auto& c : s.curves)
    if (!c.keys.empty()) end = std::max(end, c.keys.back().first);
  for (const auto& e : s.events) end = std::max(end, e.time);
  return end;
}

// Runs from 0 to 1 within the current pass and does not count loops. A state without length reads
// 1, so an exit time of up to 1 is met at once.
float Animator::normalizedTime() const {
  if (!state_) return 0;
  const float len = StateLength(*state_);
  return len > 0 ? time_ / len : 1.0f;
}

GameObject* Animator::Resolve(const std::string& path) const {
  if (path.empty()) return &gameObject();
  Transform* t = transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

void Animator::Enter(const AnimatorState* s) {
  state_ = s;
  time_ = 0;
  ApplyPose();
  // The range excludes its start, so it begins below zero to include events at time 0.
  FireEvents(-1, 0);
}

void Animator::ApplyPose() {
  if (!state_) return;
  for (const AnimationCurve& c : state_->curves) {
    GameObject* o = Resolve(c.path);
    // Skipped without a warning, unlike an event's missing target: this runs on every Advance and
    // would repeat it.
    if (!o) continue;
    const Vector3 v = c.Evaluate(time_);
    switch (c.property) {
      case AnimationCurve::Property::LocalPosition:
        o->transform().SetLocalPosition(v);
        break;
      case AnimationCurve::Property::LocalEulerAngles:
        o->transform().SetLocalEulerAngles(v);
        break;
      case AnimationCurve::Property::LocalScale:
        o->transform().SetLocalScale(v);
        break;
    }
  }
}

// Events with from < time <= to. An event may change anything, including this animator's state.
void Animator::FireEvents(float from, float to) {
  if (!state_) return;
  // Kept to notice when an event moves the animator to another state.
  const AnimatorState* firing = state_;
  for (const AnimationEvent& e : firing->events) {
    if (!(e.time > from && e.time <= to)) continue;
    GameObject* o = Resolve(e.path);
    if (!o) {
      Log::Warning("'" + gameObject().name + "': animation event target '" + e.path + "' not found");
      continue;
    }
    Ref<Animator> self(this);
    if (e.enabled) {
      const bool on = *e.enabled;
      for (auto& comp : o->components()) {
        Component* c = comp.get();
        // A MeshRenderer is switched through its own field, not through SetEnabled like the
        // behaviours below.
        if (e.component == "MeshRenderer") {
          if (auto* r = dynamic_cast<MeshRenderer*>(c)) r->enabled = on;
          continue;
        }
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b) continue;
        const bool match = e.component.empty() || (e.component == "Graphic" && dynamic_cast<Graphic*>(b)) ||
                           (e.component == "Light" && dynamic_cast<Light*>(b)) ||
                           (e.component == "Camera" && dynamic_cast<Camera*>(b)) ||
                           (e.component == "AudioSource" && dynamic_cast<AudioSource*>(b)) ||
                           (e.component == "Animator" && dynamic_cast<Animator*>(b));
        // An event that names no component leaves this animator running; one that names "Animator"
        // can switch it off.
        if (match && !(e.component.empty() && b == this)) b->SetEnabled(on);
      }
    }
    // The object's active flag and the message ignore the component name and go to the target
    // object as a whole.
    if (e.active) o->SetActive(*e.active);
    if (!e.message.empty()) o->SendMessage(e.message);
    // The remaining events are dropped once this animator is destroyed, disabled or in another
    // state. self is tested first, because the other two tests read this object.
    if (!self || state_ != firing || !isActiveAndEnabled()) return;
  }
}

// Takes at most one transition, the first in file order whose exit time and conditions hold, with
// those from "Any" ahead of the current state's own.
bool Animator::CheckTransitions() {
  if (!controller_ || !state_) return false;
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : controller_->transitions) {
      const bool any = t.from == "Any";
      if ((pass == 0) != any) continue;  // "Any" transitions are checked first
      if (!any && t.from != state_->name) continue;
      // Without this, an "Any" transition whose bool stays true would restart its target at every
      // check.
      if (any && t.to == state_->name) continue;
      if (t.exitTime && normalizedTime() < *t.exitTime) continue;
      bool hold = true;
      for (const AnimatorCondition& c : t.conditions) {
        const AnimatorParameter* p = controller_->Parameter(c.parameter);
        if (p && p->type == AnimatorParameter::Type::Trigger) {
          auto it = triggers_.find(c.parameter);
          // A trigger only has to be set; the condition's value is not looked at.
          hold = it != triggers_.end() && it->second;
        } else {
          hold = GetBool(c.parameter) == c.value;
        }
        if (!hold) break;
      }
      if (!hold) continue;
      // Triggers are used up only once all conditions hold, so a failed check leaves them set.
      // They go before Enter, so that one set again by an event of the new state survives.
      for (const AnimatorCondition& c : t.conditions)
        if (const AnimatorParameter* p = controller_->Parameter(c.parameter);
            p && p->type == AnimatorParameter::Type::Trigger)
          triggers_.erase(c.parameter);
      Enter(controller_->Find(t.to));
      return true;
    }
  }
  return false;
}

// The clock is set before events fire, so handlers that ask for the time see the new one. A state
// entered at the end starts at 0, without the time left over from this step.
void Animator::Advance(float seconds) {
  if (!state_) return;
  const AnimatorState* s = state_;
  const float len = StateLength(*s);
  float from = time_;
  float to = time_ + seconds * s->speed;
  Ref<Animator> self(this);
  if (s->loop && len > 0) {
    // With length 2, time 1.5 and a step of 1, this fires the events in 1.5 to 2, then those from
    // 0 to 0.5, and the clock ends at 0.5. The cap bounds the work for tiny lengths: at length
    // 0.001 a step of 1 would need about a thousand wraps, so the rest is dropped and the clock
    // stops at the end of the pass.
    for (int wraps = 0; to > len && wraps < 100; ++wraps) {
      time_ = len;
      FireEvents(from, len);
      if (!self || state_ != s) return;
      // Below zero again, so events at time 0 fire on every pass.
      from = -1;
      to -= len;
    }
    time_ = std::min(to, len);
    FireEvents(from, time_);
  } else {
    // Holds at the end. From then on the range passed to FireEvents is empty, so the last events
    // do not fire again, while the pose is still applied and transitions are still checked.
    time_ = std::min(to, std::max(len, from));
    FireEvents(from, time_);
  }
  // The new state has already been posed by Enter; going on would check its transitions in the
  // same step.
  if (!self || state_ != s) return;
  ApplyPose();
  CheckTransitions();
}

}  // namespace engine
