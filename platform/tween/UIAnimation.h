#pragma once
// Entry, idle and exit animation of a widget: three set-ups, each a from/to of scale, position offset and
// alpha. The loop set-up runs back and forth until something else plays or the component is switched off;
// switching it off stops it and leaves the object as it is.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/tween/Tween.h"

namespace engine {

class UIAnimation : public Behaviour {
 public:
  // A set-up changes only the properties it names.
  struct Setup {
    bool animateScale = false, animatePosition = false, animateAlpha = false;
    Vector3 fromScale{1, 1, 1}, toScale{1, 1, 1};
    Vector2 fromOffset{0, 0}, toOffset{0, 0};  // added to the position the object had at Awake
    float fromAlpha = 1, toAlpha = 1;
    Tween::Ease ease = Tween::Ease::InOutQuad;
    float delay = 0;
  };

  Setup intro, loop, outro;
  bool playIntroOnEnable = false;
  float introSeconds = 0.5f;
  bool loopAfterIntro = false;
  float loopSeconds = 1;
  bool ignoreTimeScale = true;  // screens animate while the game is paused

  void PlayIntro(float seconds);
  void PlayLoop(float seconds);
  void PlayOutro(float seconds);
  void StopAll();
  bool isPlaying() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Run(const Setup& s, float seconds, bool pingPong, std::function<void()> done);
  Vector3 basePosition_{0, 0, 0};
  int tween_ = 0;
};

}  // namespace engine
