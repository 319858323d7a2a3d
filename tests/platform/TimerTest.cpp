// Invoke and coroutines under the time scales the game uses.
#include "platform/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Runs delayed calls and coroutines through simulated frames and checks when they happen. The
// component records what reaches it: real times of Fire, a tick count, and the coroutine's steps
// in a vector that the test owns and that must outlive the coroutine. Each test starts the work,
// advances the engine with RunFor, then compares the records, so time passes only when a test asks
// for it.
class Timed : public Behaviour {
 public:
  Timed() {
    Expose("Fire", &Timed::Fire);
    // Invoke finds an operation by this string and not by the method's name: "Tick" runs TickOnce.
    Expose("Tick", &Timed::TickOnce);
  }
  // Real time, so that a game-time delay shows how far the time scale stretched it.
  void Fire() { firedAt.push_back(Engine::Get().unscaledTime()); }
  void TickOnce() { ++ticks; }
  Coroutine Sequence(std::vector<std::string>& out) {
    out.push_back("start");
    co_await Wait(1);
    out.push_back("after wait");
    co_await NextFrame();
    out.push_back("next frame");
    co_await WaitRealtime(0.5);
    out.push_back("after realtime");
    // Nothing in the coroutine raises ticks, so it stays here until the test does.
    co_await Until([this] { return ticks >= 1; });
    out.push_back("until");
    co_await Child(out);
    out.push_back("after child");
  }
  Coroutine Child(std::vector<std::string>& out) {
    out.push_back("child");
    co_await Wait(0.1);
    out.push_back("child done");
  }
  std::vector<double> firedAt;
  int ticks = 0;
};
}  // namespace

class TimerTest : public EngineTest {};

TEST_F(TimerTest, InvokeRunsAfterGameTimeAtEachScale) {
  struct Case {
    float scale;
    double expectRealSeconds;  // < 0: never within the run
  };
  // One game second at scale 0.4 lasts 1 / 0.4 = 2.5 real seconds, inside the 4 second run; at
  // 0.0001 it would take 10000.
  for (Case c : {Case{1, 1}, Case{0.4f, 2.5}, Case{0.0001f, -1}, Case{0, -1}}) {
    // firedAt holds absolute times, so every case has to start from a fresh clock.
    Engine::Reset();
    Time::SetTimeScale(c.scale);
    auto* t = CreateGameObject("t")->AddComponent<Timed>();
    t->Invoke("Fire", 1);
    RunFor(4);
    if (c.expectRealSeconds < 0) {
      EXPECT_TRUE(t->firedAt.empty()) << "scale " << c.scale;
    } else {
      ASSERT_EQ(t->firedAt.size(), 1u) << "scale " << c.scale;
      EXPECT_NEAR(t->firedAt[0], c.expectRealSeconds, 1.5 / 60) << "scale " << c.scale;
    }
  }
}

TEST_F(TimerTest, InvokeRepeatingAndCancel) {
  auto* t = CreateGameObject("t")->AddComponent<Timed>();
  t->InvokeRepeating("Tick", 0.5f, 1.0f);
  RunFor(2.6);
  EXPECT_EQ(t->ticks, 3);  // 0.5, 1.5, 2.5
  EXPECT_TRUE(t->IsInvoking("Tick"));
  t->CancelInvoke("Tick");
  RunFor(2);
  EXPECT_EQ(t->ticks, 3);
  EXPECT_FALSE(t->IsInvoking("Tick"));
}

TEST_F(TimerTest, InvokeOfAnUnknownOperationIsLogged) {
  auto* t = CreateGameObject("t")->AddComponent<Timed>();
  t->Invoke("Nope", 0);
  // No frame has run yet: the bad name is reported by the Invoke call itself.
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("Nope"), std::string::npos);
}

TEST_F(TimerTest, CoroutineAwaitsEveryKindInOrder) {
  auto* t = CreateGameObject("t")->AddComponent<Timed>();
  std::vector<std::string> steps;
  t->StartCoroutine(t->Sequence(steps));
  EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
  // Covers Wait(1) and the extra frame, but not the 0.5 real seconds that follow.
  RunFor(1.1);
  EXPECT_EQ(steps.back(), "next frame");
  RunFor(0.6);
  EXPECT_EQ(steps.back(), "after realtime");
  t->ticks = 1;
  RunFor(0.2);
  EXPECT_EQ(steps, (std::vector<std::string>{"start", "after wait", "next frame", "after realtime", "until", "child",
                                             "child done", "after child"}));
}

TEST_F(TimerTest, WaitsFreezeAtTimeScaleZeroButRealtimeDoesNot) {
  auto* t = CreateGameObject("t")->AddComponent<Timed>();
  std::vector<std::string> steps;
  Time::SetTimeScale(0);
  t->StartCoroutine(t->Sequence(steps));
  RunFor(5);
  EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
  Time::SetTimeScale(1);
  // 1 s, one frame and 0.5 s make about 1.52 s; then Until holds, as ticks is still 0.
  RunFor(1.7);
  EXPECT_EQ(steps.back(), "after realtime");
}

TEST_F(TimerTest, CoroutinesAndTimersEndWithTheirObject) {
  auto* o = CreateGameObject("t");
  auto* t = o->AddComponent<Timed>();
  std::vector<std::string> steps;
  t->StartCoroutine(t->Sequence(steps));
  t->Invoke("Fire", 0.5f);
  Destroy(o);
  RunFor(3);  // nothing may resume a destroyed object (the sanitizers watch this one)
  EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
}

TEST_F(TimerTest, DeactivationStopsCoroutinesButNotTimers) {
  auto* o = CreateGameObject("t");
  auto* t = o->AddComponent<Timed>();
  std::vector<std::string> steps;
  t->StartCoroutine(t->Sequence(steps));
  t->Invoke("Fire", 0.5f);
  // The timer falls due at 0.5 s while the object is inactive and still fires once; switching the
  // object on again does not resume the coroutine.
  o->SetActive(false);
  RunFor(2);
  o->SetActive(true);
  RunFor(2);
  EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
  EXPECT_EQ(t->firedAt.size(), 1u);
}
