/*
 * Plays a set-up by running one value tween from 0 to 1 and blending scale, offset and alpha from
 * it. Each play goes through Run, which first cancels the tween whose id is in tween_, so this
 * component drives one at a time.
 */
#include "platform/tween/UIAnimation.h"

namespace engine {

void UIAnimation::Awake() {
  // Offsets are added to this position, not the current one, so interrupted or repeated plays do
  // not drift.
  basePosition_ = transform().localPosition();
}

void UIAnimation::OnEnable() {
  if (playIntroOnEnable) PlayIntro(introSeconds);
}

void UIAnimation::OnDisable() {
  StopAll();
}

void UIAnimation::StopAll() {
  if (tween_) Tween::Cancel(tween_);
  tween_ = 0;
}

bool UIAnimation::isPlaying() const {
  return tween_ && Tween::Handle(tween_).isRunning();
}

void UIAnimation::PlayIntro(float seconds) {
  Run(intro, seconds, false, [this] {
    if (loopAfterIntro) PlayLoop(loopSeconds);
  });
}

void UIAnimation::PlayLoop(float seconds) {
  Run(loop, seconds, true, nullptr);
}

void UIAnimation::PlayOutro(float seconds) {
  Run(outro, seconds, false, nullptr);
}

void UIAnimation::Run(const Setup& s, float seconds, bool pingPong, std::function<void()> done) {
  StopAll();
  if (!isActiveAndEnabled()) return;
  GameObject* o = &gameObject();
  const Setup setup = s;
  const Vector3 base = basePosition_;
  auto apply = [o, setup, base](float u) {
    Transform& t = o->transform();
    if (setup.animateScale) t.SetLocalScale(setup.fromScale + (setup.toScale - setup.fromScale) * u);
    if (setup.animatePosition) {
      const Vector2 off = setup.fromOffset + (setup.toOffset - setup.fromOffset) * u;
      t.SetLocalPosition(base + Vector3(off.x, off.y, 0));
    }
    if (setup.animateAlpha) Tween::SetAlpha(o, setup.fromAlpha + (setup.toAlpha - setup.fromAlpha) * u);
  };
  // Shows the start state at once, so the old look does not linger through the delay.
  apply(0);
  Tween::Handle h = Tween::Value(o, 0, 1, seconds, apply);
  h.setEase(setup.ease).setDelay(setup.delay).setIgnoreTimeScale(ignoreTimeScale);
  if (pingPong) h.setLoopPingPong(-1);
  Ref<UIAnimation> self(this);
  const int id = h.id();
  h.setOnComplete([self, id, done = std::move(done)] {
    // Only the current tween may clear the id, and it does so before done, which may store the
    // loop's new id.
    if (UIAnimation* a = self.get(); a && a->tween_ == id) a->tween_ = 0;
    if (done && self) done();
  });
  tween_ = id;
}

}  // namespace engine
