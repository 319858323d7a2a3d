// One fixed step of the physics world with one vehicle and 300 static boxes, beside Bullet's own step
// of the same world: the difference is the wrapper's overhead (sync, pose write-back, trigger sweep,
// vehicle control).
//
//   bench_physics --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDescription.h"

using namespace engine;

namespace {

constexpr float kDt = Engine::kFixedStep;

// Ground, 300 boxes on a grid round an open square, a few trigger gates, and a sedan circling in the
// square at part throttle, so that the world keeps the same shape however long the benchmark runs.
PhysicsWorld& MakeWorld() {
  Engine::Reset();
  auto box = [](const Vector3& at, const Vector3& size, bool trigger = false) {
    GameObject* o = CreateGameObject("Box");
    o->transform().SetLocalPosition(at);
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->SetTrigger(trigger);
  };
  box({0, -0.5f, 0}, {600, 1, 600});
  int placed = 0;
  for (int x = -12; x <= 12 && placed < 300; ++x)
    for (int z = -12; z <= 12 && placed < 300; ++z) {
      if (std::abs(x) < 4 && std::abs(z) < 4) continue;  // the open square
      box({x * 12.0f, 1, z * 12.0f}, {2, 2, 2});
      ++placed;
    }
  for (int i = 0; i < 8; ++i) box({0, 2, -20 + i * 5.0f}, {30, 4, 0.1f}, true);
  GameObject* car = CreateGameObject("Car");
  VehicleController* v = BuildVehicle(*car, VehicleDescription::Default());
  v->readDrivingInput = false;
  v->gasInput = 0.5f;
  v->steerInput = 0.6f;
  PhysicsWorld& world = PhysicsWorld::Get();
  for (int i = 0; i < 150; ++i) {  // settle and get going
    world.FixedStep(kDt);
    world.AfterFixedStep(kDt);
  }
  return world;
}

void BM_EngineFixedStep(benchmark::State& state) {
  PhysicsWorld& world = MakeWorld();
  for (auto _ : state) {
    world.FixedStep(kDt);
    world.AfterFixedStep(kDt);
  }
  state.counters["bodies"] = world.bodyCount();
  state.counters["colliders"] = world.colliderCount();
}
BENCHMARK(BM_EngineFixedStep);

void BM_BulletStepOnly(benchmark::State& state) {
  PhysicsWorld& world = MakeWorld();
  for (auto _ : state) world.StepBulletOnly(kDt);
}
BENCHMARK(BM_BulletStepOnly);

// Both, interleaved on the same world, with their ratio.
void BM_Overhead(benchmark::State& state) {
  PhysicsWorld& world = MakeWorld();
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bulletSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    world.FixedStep(kDt);
    world.AfterFixedStep(kDt);
    const auto t1 = Clock::now();
    world.StepBulletOnly(kDt);
    const auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_us"] = engineSeconds / n * 1e6;
  state.counters["bullet_us"] = bulletSeconds / n * 1e6;
  state.counters["ratio"] = bulletSeconds > 0 ? engineSeconds / bulletSeconds : 0;
}
BENCHMARK(BM_Overhead);

}  // namespace

BENCHMARK_MAIN();
