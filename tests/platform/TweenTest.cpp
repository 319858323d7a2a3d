// Tweens, delayed calls and the UI animation set-ups.
#include <cmath>

#include "platform/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/UIAnimation.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace engine;

// Drives tweens and delayed calls with simulated frames and reads the result from the transform,
// image or canvas group they act on. Checks taken half way allow for about a frame of error, while
// end values are compared exactly or as equal floats. Tweens are tied to a target object, which is
// how the tests ask whether one is running, cancel it, or end it by destroying the object.
class TweenTest : public EngineTest {
 protected:
  GameObject* Object() { return CreateGameObject("target"); }
};

TEST(TweenEase, InOutExpoIsTheStandardCurve) {
  // The curve doubles over each twentieth of its first half: at 0.25 it is 2^-5 / 2 = 0.015625,
  // and 0.75 mirrors that from 1. Times outside 0 to 1 give the end values.
  struct Case {
    float t, want;
  } cases[] = {
      {0, 0},  {1, 1}, {0.5f, 0.5f}, {0.25f, std::pow(2.0f, -5.0f) / 2}, {0.75f, 1 - std::pow(2.0f, -5.0f) / 2},
      {-1, 0}, {2, 1}};
  for (Case c : cases) EXPECT_FLOAT_EQ(Tween::Evaluate(Tween::Ease::InOutExpo, c.t), c.want) << c.t;
  // Only the ends are checked here, since OutBack goes past 1 on its way.
  for (auto e : {Tween::Ease::Linear, Tween::Ease::InOutQuad, Tween::Ease::OutBack}) {
    EXPECT_NEAR(Tween::Evaluate(e, 0), 0, 1e-6);
    EXPECT_NEAR(Tween::Evaluate(e, 1), 1, 1e-6);
  }
}

TEST_F(TweenTest, DelayThenMoveToTheTarget) {
  GameObject* o = Object();
  bool done = false;
  Tween::MoveLocalZ(o, -800, 1).setDelay(0.5f).setOnComplete([&] { done = true; });
  RunFor(0.5);
  EXPECT_NEAR(o->transform().localPosition().z, 0, 0.5);
  RunFor(0.5);
  // Half of the 1 s move is done after the 0.5 s delay. A sixtieth of a second is worth about 13
  // units, hence the margin of 15.
  EXPECT_NEAR(o->transform().localPosition().z, -400, 15);
  EXPECT_TRUE(Tween::IsTweening(o));
  // Slightly more than the remaining half second, so the last step is surely included.
  Frames(32);
  EXPECT_FLOAT_EQ(o->transform().localPosition().z, -800);
  EXPECT_TRUE(done);
  EXPECT_FALSE(Tween::IsTweening(o));
}

TEST_F(TweenTest, EasedScaleEndsExactly) {
  GameObject* o = Object();
  o->transform().SetLocalScale({0, 0, 0});
  Tween::Scale(o, {1, 1, 1}, 0.7f).setEase(Tween::Ease::InOutExpo);
  RunFor(0.35);
  // Half of 0.7 s. The curve is steepest here, so a small shift in time moves the value a lot.
  EXPECT_NEAR(o->transform().localScale().x, 0.5, 0.1);
  RunFor(0.5);
  EXPECT_EQ(o->transform().localScale(), Vector3(1, 1, 1));
}

TEST_F(TweenTest, PingPongReverses) {
  GameObject* o = Object();
  // Each direction takes the full second: 2 at 1 s, 1.5 on the way back, 1 at 2 s, then up again.
  Tween::Scale(o, {2, 2, 2}, 1).setLoopPingPong();
  RunFor(1);
  EXPECT_NEAR(o->transform().localScale().x, 2, 0.02);
  RunFor(0.5);
  EXPECT_NEAR(o->transform().localScale().x, 1.5, 0.04);
  RunFor(0.5);
  EXPECT_NEAR(o->transform().localScale().x, 1, 0.02);
  RunFor(0.5);
  EXPECT_NEAR(o->transform().localScale().x, 1.5, 0.04);
  EXPECT_TRUE(Tween::IsTweening(o));

  // A counted ping-pong stops where it began.
  GameObject* p = Object();
  // The count is in single legs: out and back at 0.5 s each end after 1 s.
  Tween::MoveLocalX(p, 10, 0.5f).setLoopPingPong(2);
  RunFor(1.2);
  EXPECT_FALSE(Tween::IsTweening(p));
  EXPECT_FLOAT_EQ(p->transform().localPosition().x, 0);
}

TEST_F(TweenTest, DiesWithItsObject) {
  GameObject* o = Object();
  bool completed = false;
  // The id is kept because the tween is asked about after its object is gone.
  const int id = Tween::Scale(o, {3, 3, 3}, 1).setOnComplete([&] { completed = true; }).id();
  bool called = false;
  Tween::DelayedCall(o, 0.5f, [&] { called = true; });
  // Shorter than both the 1 s tween and the 0.5 s call, so neither has finished when the object
  // dies.
  RunFor(0.2);
  Destroy(o);
  RunFor(2);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(called);
  EXPECT_FALSE(Tween::Handle(id).isRunning());
  // Also covers the delayed call, whose id was not kept.
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, FreezesAtTimeScaleZeroUnlessIgnoringIt) {
  GameObject* scaled = Object();
  GameObject* unscaled = Object();
  Time::SetTimeScale(0);
  Tween::MoveLocalX(scaled, 100, 1);
  Tween::MoveLocalX(unscaled, 100, 1).setIgnoreTimeScale(true);
  RunFor(1.1);
  EXPECT_FLOAT_EQ(scaled->transform().localPosition().x, 0);
  EXPECT_FLOAT_EQ(unscaled->transform().localPosition().x, 100);
  Time::SetTimeScale(1);
  // The frozen tween has lost nothing: it needs its full second from here.
  RunFor(1.1);
  EXPECT_FLOAT_EQ(scaled->transform().localPosition().x, 100);
}

TEST_F(TweenTest, RepeatingDelayedCallsAndCancel) {
  GameObject* o = Object();
  std::vector<double> at;
  // The 3 is the total number of calls, not extra ones after the first.
  Tween::DelayedCall(o, 1, [&] { at.push_back(Time::time()); }).setRepeat(3);
  RunFor(5);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[0], 1, 0.02);
  EXPECT_NEAR(at[2], 3, 0.05);

  int forever = 0;
  Tween::DelayedCall(o, 0.5f, [&] { ++forever; }).setRepeat(-1);
  // Calls fall at 0.5, 1, 1.5 and 2 s, which makes four.
  RunFor(2.1);
  EXPECT_EQ(forever, 4);
  Tween::Cancel(o);
  RunFor(2);
  EXPECT_EQ(forever, 4);
}

TEST_F(TweenTest, AlphaPrefersTheCanvasGroup) {
  GameObject* root = UI::MakeCanvas("Fade");
  Image* img = UI::Picture(&root->transform(), "Img", UI::Placement::Fill(), "");
  img->color.a = 0;
  Tween::Alpha(&img->gameObject(), 1, 1);
  auto* group = root->AddComponent<CanvasGroup>();
  // The root has a group, so the group's alpha is tweened; the image has none of its own, so its
  // colour was. The two multiply: 1 * 0.2 = 0.2.
  Tween::Alpha(root, 0.2f, 0.5f);
  RunFor(1.1);
  EXPECT_FLOAT_EQ(img->color.a, 1);
  EXPECT_FLOAT_EQ(group->alpha, 0.2f);
  EXPECT_FLOAT_EQ(img->EffectiveAlpha(), 0.2f);
}

TEST_F(TweenTest, UIAnimationLoopsAndStopsWhereItIsWhenSwitchedOff) {
  auto* a = Object()->AddComponent<UIAnimation>();
  a->loop.animateScale = true;
  a->loop.fromScale = {1, 1, 1};
  a->loop.toScale = {1.2f, 1.2f, 1};
  a->loop.ease = Tween::Ease::Linear;
  a->PlayLoop(1);
  // The 1 given to PlayLoop is the time of one direction, so 1.5 s is half way from 1.2 back to 1.
  RunFor(1.5);  // there and half way back
  EXPECT_NEAR(a->transform().localScale().x, 1.1, 0.01);
  EXPECT_TRUE(a->isPlaying());
  a->SetEnabled(false);
  const float held = a->transform().localScale().x;
  RunFor(1);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FLOAT_EQ(a->transform().localScale().x, held);

  a->SetEnabled(true);
  a->outro.animatePosition = true;
  // The object rests at y 0, so the offset of 500 is also its final position.
  a->outro.toOffset = {0, 500};
  a->PlayOutro(0.5f);
  RunFor(0.6);
  EXPECT_FLOAT_EQ(a->transform().localPosition().y, 500);
  EXPECT_FALSE(a->isPlaying());
}
