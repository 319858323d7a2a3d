// One frame of a level run without rendering: KORVEX level 3 (and the biggest level) built by the real
// track builder from the shipped level file, the sedan driven by the autopilot through the on-screen buttons, the
// level's behaviours and triggers, one fixed step of physics. Each frame is 0.02 s, so it holds exactly one step;
// Bullet's own part of that step is timed from inside the same step (its pre- and post-tick callbacks), so the ratio
// compares the whole frame with Bullet stepping the very same world alone.
//
//   bench_level_run --benchmark_counters_tabular=true
//   valgrind --tool=callgrind ./build/bench/bench_level_run --benchmark_filter=Ratio
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/LevelTest.h"
#include "gameplay/Autopilot.h"
#include "platform/Engine.h"
#include "platform/GlobalState.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kDt = Engine::kFixedStep;
constexpr int kWarmFrames = 3 * 50;  // past the stop line (at 1.9 s), the timer running
constexpr int kFrames = 25 * 50;     // inside the level: the autopilot finishes it at 31 s

// Time spent inside Bullet's internal steps.
struct BulletTimer {
  Clock::time_point start;
  double seconds = 0;
  static void Pre(btDynamicsWorld* w, btScalar) {
    static_cast<BulletTimer*>(w->getWorldUserInfo())->start = Clock::now();
  }
  static void Post(btDynamicsWorld* w, btScalar) {
    auto* t = static_cast<BulletTimer*>(w->getWorldUserInfo());
    t->seconds += std::chrono::duration<double>(Clock::now() - t->start).count();
  }
};

// The level-test scene of a level (mode 0 is KORVEX, 1 TALSORN), the autopilot on, driven until it is
// well on its way.
app::LevelTestRun* StartRun(int mode, int index) {
  ResetGlobalState();
  app::RegisterLevelTestScenes();
  Engine::Get().LoadSceneImmediately(app::kLevelTestFirstScene + mode * 20 + index);
  Autopilot::SetOn(true);
  for (int i = 0; i < kWarmFrames; ++i) Engine::Get().Tick(kDt);
  return FindObjectOfType<app::LevelTestRun>();
}

void Report(benchmark::State& state, app::LevelTestRun* run, double frameSeconds, double bulletSeconds, long frames) {
  const double n = static_cast<double>(frames);
  state.counters["frame_us"] = frameSeconds / n * 1e6;
  state.counters["bullet_us"] = bulletSeconds / n * 1e6;
  state.counters["ratio"] = bulletSeconds > 0 ? frameSeconds / bulletSeconds : 0;
  state.counters["colliders"] = PhysicsWorld::Get().colliderCount();
  // The run must still be the one measured: driving, not finished, failed or out of time.
  state.counters["running"] = run && run->started && !run->complete && !run->failed && !run->outOfTime ? 1 : 0;
}

// The frames one after another, each timed whole and its Bullet part apart.
void BM_LevelRunRatio(benchmark::State& state) {
  app::LevelTestRun* run = StartRun(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  BulletTimer bullet;
  btDiscreteDynamicsWorld& world = physics::BulletWorld(PhysicsWorld::Get());
  world.setInternalTickCallback(&BulletTimer::Pre, &bullet, true);
  world.setInternalTickCallback(&BulletTimer::Post, &bullet, false);
  const long stepsBefore = PhysicsWorld::Get().stepCount();
  double frameSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Engine::Get().Tick(kDt);
    frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  world.setInternalTickCallback(nullptr, nullptr, true);
  world.setInternalTickCallback(nullptr, nullptr, false);
  state.counters["steps"] = static_cast<double>(PhysicsWorld::Get().stepCount() - stepsBefore);
  Report(state, run, frameSeconds, bullet.seconds, static_cast<long>(state.iterations()));
  ResetGlobalState();
}
// KORVEX level 3, and KORVEX 19, among the biggest levels (173 colliders against 51).
BENCHMARK(BM_LevelRunRatio)
    ->ArgNames({"mode", "level"})
    ->Args({0, 3})
    ->Args({0, 19})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

// The frame alone, for its time per iteration.
void BM_LevelRunFrame(benchmark::State& state) {
  StartRun(0, 3);
  for (auto _ : state) Engine::Get().Tick(kDt);
  ResetGlobalState();
}
BENCHMARK(BM_LevelRunFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// Bullet's step of the level's world at the same point, with nothing else: the vehicle keeps its last
// forces and rolls on uncontrolled, the static world is the same.
void BM_LevelBulletStepOnly(benchmark::State& state) {
  StartRun(0, 3);
  for (auto _ : state) PhysicsWorld::Get().StepBulletOnly(kDt);
  ResetGlobalState();
}
BENCHMARK(BM_LevelBulletStepOnly)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
