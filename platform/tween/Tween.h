#pragma once
// Tweens: scale, position, opacity and value changes over time, and delayed or repeating calls. They run
// in game time (unless told to ignore the time scale) after the coroutines of each frame, and die with
// their object.
#include <functional>

#include "platform/Math.h"

namespace engine {

class GameObject;

namespace Tween {

enum class Ease { Linear, InOutExpo, InOutQuad, OutBack };

// The eased value of t in 0..1.
float Evaluate(Ease ease, float t);

// Refers to a running tween by id; every setter is a no-op once the tween is gone.
class Handle {
 public:
  Handle() = default;
  explicit Handle(int id) : id_(id) {}

  Handle& setDelay(float seconds);
  Handle& setEase(Ease ease);
  // Runs there and back; `loops` counts the legs (there = 1, back = 2), -1 runs forever.
  Handle& setLoopPingPong(int loops = -1);
  // Runs `count` times in all, restarting from the start each time (-1 forever). For a delayed call
  // the delay comes before every call.
  Handle& setRepeat(int count);
  Handle& setOnComplete(std::function<void()> fn);
  Handle& setIgnoreTimeScale(bool ignore = true);
  Handle& setFrom(float from);           // for single-value tweens (alpha, MoveLocalX/Y/Z)
  Handle& setFrom(const Vector3& from);  // for vector tweens (Scale, Move, MoveLocal)

  int id() const { return id_; }
  bool isRunning() const;

 private:
  int id_ = 0;
};

// The start value is read when the tween starts (after its delay).
Handle Scale(GameObject* object, Vector3 to, float seconds);  // local scale
Handle Move(GameObject* object, Vector3 to, float seconds);   // world position
Handle MoveLocal(GameObject* object, Vector3 to, float seconds);
Handle MoveLocalX(GameObject* object, float to, float seconds);
Handle MoveLocalY(GameObject* object, float to, float seconds);
Handle MoveLocalZ(GameObject* object, float to, float seconds);
// The CanvasGroup's alpha if the object has one, else its Graphic's colour alpha.
Handle Alpha(GameObject* object, float to, float seconds);
Handle Value(float from, float to, float seconds, std::function<void(float)> onUpdate);
// The same, dying with `owner`.
Handle Value(GameObject* owner, float from, float to, float seconds, std::function<void(float)> onUpdate);
// Calls `fn` after `delay`; `owner` may be nullptr (then it lives until it has run).
Handle DelayedCall(GameObject* owner, float delay, std::function<void()> fn);

void Cancel(GameObject* object);  // without completing
void Cancel(int id);
bool IsTweening(GameObject* object);
int RunningCount();

// The opacity Alpha tweens change: the object's CanvasGroup, else its Graphics (else those below it).
float GetAlpha(GameObject* object);
void SetAlpha(GameObject* object, float alpha);

}  // namespace Tween
}  // namespace engine
