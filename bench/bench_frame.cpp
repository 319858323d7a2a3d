// The engine's own cost per frame: an empty world, and a world of behaviours whose Update does
// almost nothing (so the time is the frame loop's overhead per behaviour).
#include <benchmark/benchmark.h>

#include "platform/Engine.h"

namespace {

class Counter : public engine::Behaviour {
 public:
  void Update() override { ++ticks; }
  long ticks = 0;
};

void BM_TickEmpty(benchmark::State& state) {
  engine::Engine::Reset();
  auto& e = engine::Engine::Get();
  for (auto _ : state) e.Tick(1.0 / 60);
  engine::Engine::Reset();
}
BENCHMARK(BM_TickEmpty);

void BM_TickBehaviours(benchmark::State& state) {
  engine::Engine::Reset();
  auto& e = engine::Engine::Get();
  const auto count = static_cast<int>(state.range(0));
  engine::Construct([&] {
    for (int i = 0; i < count; ++i) engine::CreateGameObject("b" + std::to_string(i))->AddComponent<Counter>();
    return nullptr;
  });
  e.Tick(1.0 / 60);  // Start
  for (auto _ : state) e.Tick(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * count);
  engine::Engine::Reset();
}
BENCHMARK(BM_TickBehaviours)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
