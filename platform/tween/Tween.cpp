/*
 * Animates transforms, alpha and plain numbers over time, and runs delayed calls. Each creating
 * function fills a TweenData and adds it to TweenSystem's vector; the Handle it returns holds just
 * an id, looked up on every use, so it does nothing once the tween has ended. Once a frame
 * AfterCoroutines steps the live tweens: wait out the delay, read the start value, ease, apply,
 * then begin another leg or run, or finish. Callbacks may add or cancel tweens during that pass,
 * so entries are marked dead and erased after it, and Step fetches its pointer again after a
 * callback.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/ui/UI.h"

namespace engine {

namespace {

enum class Kind { Scale, Move, MoveLocal, MoveLocalAxis, Alpha, Value, Call };

struct TweenData {
  int id = 0;
  Kind kind = Kind::Value;
  // Tells a tween made without an owner from one whose owner has gone; `owner` is null in both
  // cases.
  bool hasOwner = false;
  Ref<GameObject> owner;
  GameObject* ownerKey = nullptr;  // for Cancel/IsTweening by object; never dereferenced
  int axis = 0;
  Vector3 from{0, 0, 0}, to{0, 0, 0};
  // While false, the start value is read from the object when the delay ends, not when the tween
  // is made.
  bool fromSet = false;
  float duration = 0;
  float delay = 0;
  float delayLeft = 0;
  bool begun = false;  // the delay is over and the start value was read
  float elapsed = 0;
  bool backwards = false;
  Tween::Ease ease = Tween::Ease::Linear;
  // When not 0, Step counts legs and ignores `repeat`.
  int legs = 0;  // ping-pong legs in all (-1 forever, 0 no ping-pong)
  int legsDone = 0;
  int repeat = 1;  // runs in all (-1 forever)
  int runsDone = 0;
  bool ignoreTimeScale = false;
  long createdFrame = 0;
  bool dead = false;
  std::function<void()> onComplete;
  std::function<void(float)> onUpdate;
  std::function<void()> call;
};

class TweenSystem : public System {
 public:
  void AfterCoroutines() override {
    const long frame = Engine::Get().frameCount();
    // Callbacks may add tweens; those wait for the next frame.
    const std::size_t count = tweens.size();
    // Indexed, because a callback's Add can reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
      // Skipping this frame's tweens also covers those made before the pass, so none is charged
      // for time before it existed.
      if (tweens[i].dead || tweens[i].createdFrame == frame) continue;
      Step(i);
    }
    // Erasing only here keeps the indexes valid throughout the pass.
    std::erase_if(tweens, [](const TweenData& t) { return t.dead; });
  }

  void OnDestroying(GameObject& object) override {
    // Killed now, without onComplete, so that a later object at the same address does not inherit
    // these tweens.
    for (TweenData& t : tweens)
      if (t.hasOwner && t.ownerKey == &object) t.dead = true;
  }

  // The pointer holds only until the next Add.
  TweenData* Find(int id) {
    for (TweenData& t : tweens)
      if (t.id == id && !t.dead) return &t;
    return nullptr;
  }

  Tween::Handle Add(TweenData t) {
    t.id = nextId++;
    t.createdFrame = Engine::Get().frameCount();
    t.delayLeft = t.delay;
    tweens.push_back(std::move(t));
    return Tween::Handle(tweens.back().id);
  }

  std::vector<TweenData> tweens;
  int nextId = 1;

 private:
  static Vector3 Read(const TweenData& t, GameObject* o) {
    switch (t.kind) {
      case Kind::Scale:
        return o->transform().localScale();
      case Kind::Move:
        return o->transform().position();
      case Kind::MoveLocal:
        return o->transform().localPosition();
      case Kind::MoveLocalAxis:
        return Vector3(o->transform().localPosition()[t.axis]);
      case Kind::Alpha:
        return Vector3(Tween::GetAlpha(o));
      default:
        return t.from;
    }
  }

  static void Apply(TweenData& t, GameObject* o, float u) {
    // u is not limited to 0..1: OutBack goes past 1, and the value then passes `to` before
    // settling.
    const Vector3 v = t.from + (t.to - t.from) * u;
    switch (t.kind) {
      case Kind::Scale:
        o->transform().SetLocalScale(v);
        break;
      case Kind::Move:
        o->transform().SetPosition(v);
        break;
      case Kind::MoveLocal:
        o->transform().SetLocalPosition(v);
        break;
      case Kind::MoveLocalAxis: {
        // The position is read afresh and one axis replaced, so tweens on different axes of one
        // object can run together.
        Vector3 p = o->transform().localPosition();
        p[t.axis] = v.x;
        o->transform().SetLocalPosition(p);
        break;
      }
      case Kind::Alpha:
        Tween::SetAlpha(o, v.x);
        break;
      case Kind::Value:
        if (t.onUpdate) {
          auto fn = t.onUpdate;  // the callback may add tweens (and move the vector)
          fn(v.x);
        }
        break;
      case Kind::Call:
        break;
    }
  }

  void Finish(std::size_t i) {
    // Dead before the callback runs, so isRunning() is already false inside it. The callback is
    // moved to a local because it may add tweens and move the vector.
    tweens[i].dead = true;
    if (auto fn = std::move(tweens[i].onComplete)) fn();
  }

  void Step(std::size_t i) {
    TweenData* t = &tweens[i];
    GameObject* o = t->owner.get();
    // The owner is gone: the tween ends without its onComplete.
    if (t->hasOwner && (!o || o->IsBeingDestroyed())) {
      t->dead = true;
      return;
    }
    float dt = t->ignoreTimeScale ? Engine::Get().unscaledDeltaTime() : Engine::Get().deltaTime();
    if (!t->begun) {
      t->delayLeft -= dt;
      if (t->delayLeft > 0) return;
      // Time beyond the delay goes to the tween itself: with 0.01 s left and a step of 0.016 s, it
      // starts 0.006 s in.
      dt = -t->delayLeft;
      t->begun = true;
      if (t->kind == Kind::Call) {
        // Copied, since the call may add tweens and move the one it is stored in.
        auto fn = t->call;
        if (fn) fn();
        t = &tweens[i];
        if (t->dead) return;  // cancelled by its own call
        ++t->runsDone;
        if (t->repeat < 0 || t->runsDone < t->repeat) {
          // The next call waits for a later step, so there is at most one a frame. With a delay of
          // 1 s and an overshoot of 0.25 s, the next wait is 0.75 s.
          t->begun = false;
          t->delayLeft += t->delay;  // keeps the overshoot, so repeats do not drift
        } else {
          Finish(i);
        }
        return;
      }
      if (!t->fromSet && o) t->from = Read(*t, o);
    }
    t->elapsed += dt;
    // A duration of zero or less jumps straight to the end value and never reaches the division
    // below.
    const bool legOver = t->duration <= 0 || t->elapsed >= t->duration;
    const float linear = legOver ? 1.0f : t->elapsed / t->duration;
    // The way back runs the same curve in reverse rather than easing afresh from the far end.
    const float eased = Tween::Evaluate(t->ease, t->backwards ? 1.0f - linear : linear);
    Apply(*t, o, eased);
    // onUpdate may have moved the vector or cancelled this tween.
    t = &tweens[i];
    if (t->dead || !legOver) return;
    // Time past the end starts the next leg or run: 0.52 s into a 0.5 s leg carries 0.02 s. The
    // cap of one duration stops a long frame from building up a backlog of legs.
    const float carry = t->duration > 0 ? std::min(t->elapsed - t->duration, t->duration) : 0.0f;
    if (t->legs != 0) {
      ++t->legsDone;
      if (t->legs < 0 || t->legsDone < t->legs) {
        t->backwards = !t->backwards;
        t->elapsed = carry;
        return;
      }
    } else {
      ++t->runsDone;
      if (t->repeat < 0 || t->runsDone < t->repeat) {
        // The next run starts from the same `from`, without reading the object or waiting for the
        // delay again.
        t->elapsed = carry;
        return;
      }
    }
    Finish(i);
  }
};

TweenSystem& Sys() {
  return Engine::Get().GetOrCreateSystem<TweenSystem>();
}

Tween::Handle Make(Kind kind, GameObject* object, Vector3 to, float seconds, int axis = 0) {
  TweenData t;
  t.kind = kind;
  t.hasOwner = true;
  t.owner = Ref<GameObject>(object);
  t.ownerKey = object;
  t.to = to;
  t.duration = seconds;
  t.axis = axis;
  // Added dead rather than refused, so the caller still gets a Handle to chain settings on; they
  // have no effect, and the next pass erases the entry.
  if (!object) t.dead = true;  // nothing to tween
  return Sys().Add(std::move(t));
}

}  // namespace

namespace Tween {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InOutExpo:
      // The ends are exact by hand because the formula misses them: at 0 it would give 2^-10 / 2,
      // about 0.0005.
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InOutQuad:
      // Two mirrored halves: 0.25 gives 0.125 and 0.75 gives 0.875.
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      // Overshoots and comes back: 0.5 already gives about 1.088, and 1 gives exactly 1.
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
  }
  return t;
}

Handle& Handle::setDelay(float seconds) {
  // Without effect once the delay is over; a repeating call can be changed again while it waits.
  if (TweenData* t = Sys().Find(id_); t && !t->begun) {
    t->delay = std::max(0.0f, seconds);
    t->delayLeft = t->delay;
  }
  return *this;
}

Handle& Handle::setEase(Ease ease) {
  if (TweenData* t = Sys().Find(id_)) t->ease = ease;
  return *this;
}

Handle& Handle::setLoopPingPong(int loops) {
  // Counts single legs: 1 ends at `to`, 2 goes there and back. 0 is raised to 1, and a negative
  // count never ends, so onComplete never runs.
  if (TweenData* t = Sys().Find(id_)) t->legs = loops < 0 ? -1 : std::max(1, loops);
  return *this;
}

Handle& Handle::setRepeat(int count) {
  // Counts runs in all, not extra ones: 3 plays three times, and 0 still plays once.
  if (TweenData* t = Sys().Find(id_)) t->repeat = count < 0 ? -1 : std::max(1, count);
  return *this;
}

Handle& Handle::setOnComplete(std::function<void()> fn) {
  if (TweenData* t = Sys().Find(id_)) t->onComplete = std::move(fn);
  return *this;
}

Handle& Handle::setIgnoreTimeScale(bool ignore) {
  if (TweenData* t = Sys().Find(id_)) t->ignoreTimeScale = ignore;
  return *this;
}

Handle& Handle::setFrom(float from) {
  return setFrom(Vector3(from));
}

Handle& Handle::setFrom(const Vector3& from) {
  if (TweenData* t = Sys().Find(id_)) {
    t->from = from;
    // Stops Step from replacing this start with the object's own value when the delay ends.
    t->fromSet = true;
  }
  return *this;
}

bool Handle::isRunning() const {
  return Sys().Find(id_) != nullptr;
}

Handle Scale(GameObject* object, Vector3 to, float seconds) {
  return Make(Kind::Scale, object, to, seconds);
}
Handle Move(GameObject* object, Vector3 to, float seconds) {
  return Make(Kind::Move, object, to, seconds);
}
Handle MoveLocal(GameObject* object, Vector3 to, float seconds) {
  return Make(Kind::MoveLocal, object, to, seconds);
}
Handle MoveLocalX(GameObject* object, float to, float seconds) {
  return Make(Kind::MoveLocalAxis, object, Vector3(to), seconds, 0);
}
Handle MoveLocalY(GameObject* object, float to, float seconds) {
  return Make(Kind::MoveLocalAxis, object, Vector3(to), seconds, 1);
}
Handle MoveLocalZ(GameObject* object, float to, float seconds) {
  return Make(Kind::MoveLocalAxis, object, Vector3(to), seconds, 2);
}
Handle Alpha(GameObject* object, float to, float seconds) {
  return Make(Kind::Alpha, object, Vector3(to), seconds);
}

Handle Value(float from, float to, float seconds, std::function<void(float)> onUpdate) {
  return Value(nullptr, from, to, seconds, std::move(onUpdate));
}

Handle Value(GameObject* owner, float from, float to, float seconds, std::function<void(float)> onUpdate) {
  TweenData t;
  t.kind = Kind::Value;
  // A null owner is allowed here, unlike in Make: the tween then runs until it finishes or is
  // cancelled by id.
  t.hasOwner = owner != nullptr;
  t.owner = Ref<GameObject>(owner);
  t.ownerKey = owner;
  t.from = Vector3(from);
  t.fromSet = true;
  t.to = Vector3(to);
  t.duration = seconds;
  t.onUpdate = std::move(onUpdate);
  return Sys().Add(std::move(t));
}

Handle DelayedCall(GameObject* owner, float delay, std::function<void()> fn) {
  TweenData t;
  t.kind = Kind::Call;
  t.hasOwner = owner != nullptr;
  t.owner = Ref<GameObject>(owner);
  t.ownerKey = owner;
  // The wait is the delay itself; `duration` plays no part. With setRepeat the same delay precedes
  // each call.
  t.delay = std::max(0.0f, delay);
  t.call = std::move(fn);
  return Sys().Add(std::move(t));
}

// Only marks the tweens, so it can be called from a tween's own callback; onComplete does not run.
void Cancel(GameObject* object) {
  if (!object) return;
  for (TweenData& t : Sys().tweens)
    if (t.hasOwner && t.ownerKey == object) t.dead = true;
}

void Cancel(int id) {
  if (TweenData* t = Sys().Find(id)) t->dead = true;
}

bool IsTweening(GameObject* object) {
  if (!object) return false;
  // The live reference is tested as well as the address, which alone could match a new object in
  // the same place.
  for (const TweenData& t : Sys().tweens)
    if (!t.dead && t.hasOwner && t.ownerKey == object && t.owner) return true;
  return false;
}

int RunningCount() {
  int n = 0;
  // Tweens still waiting out their delay are counted too.
  for (const TweenData& t : Sys().tweens) n += t.dead ? 0 : 1;
  return n;
}

namespace {
std::vector<Graphic*> AlphaGraphics(GameObject* o) {
  std::vector<Graphic*> gs = o->GetComponents<Graphic>();
  // Children count only when the object has no graphic of its own.
  if (gs.empty()) gs = o->GetComponentsInChildren<Graphic>(true);
  return gs;
}
}  // namespace

float GetAlpha(GameObject* object) {
  if (!object) return 0;
  // Looks in the same order as SetAlpha, so a fade starts from the value it will write. Without a
  // group the first graphic speaks for them all, and an object with none counts as opaque.
  if (auto* g = object->GetComponent<CanvasGroup>()) return g->alpha;
  const auto gs = AlphaGraphics(object);
  return gs.empty() ? 1.0f : gs.front()->color.a;
}

void SetAlpha(GameObject* object, float alpha) {
  if (!object) return;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (auto* g = object->GetComponent<CanvasGroup>()) {
    g->alpha = alpha;
    return;
  }
  // Every graphic gets the same alpha, so differences between them are lost.
  for (Graphic* g : AlphaGraphics(object)) g->color.a = alpha;
}

}  // namespace Tween
}  // namespace engine
