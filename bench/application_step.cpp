// Cost of one frame of the engine over many live behaviours with a trivial Update each.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace {

class Ticker : public engine::Cloneable<Ticker> {
public:
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

void BM_ApplicationStep(benchmark::State& state) {
    engine::Application app;
    const int count = static_cast<int>(state.range(0));
    auto* root = engine::GameObject::Create("root");
    for (int i = 0; i < count; ++i) engine::GameObject::Create("o", root->transform())->AddComponent<Ticker>();
    app.Step(1.0f / 60.0f);
    for (auto _ : state) app.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["time_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_ApplicationStep)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
