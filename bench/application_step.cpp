// Cost of one frame of the engine over many live behaviours with a trivial Update each, beside a
// plain loop of virtual Update calls over the very same components, and what one object costs
// on the heap. Each BM_Dispatch/N run times both in the same iterations, so the ratio compares
// like with like (same objects, same memory, same compiler and flags).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace {

// Bytes the allocator hands out (usable size, which is what an allocation really takes less the
// allocator's own header of one word).
long long gLiveBytes = 0;
long long gLiveBlocks = 0;

}  // namespace

// The counting allocator pairs operator new with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    gLiveBytes += static_cast<long long>(malloc_usable_size(p)) + static_cast<long long>(sizeof(void*));
    gLiveBlocks += 1;
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    gLiveBytes -= static_cast<long long>(malloc_usable_size(p)) + static_cast<long long>(sizeof(void*));
    gLiveBlocks -= 1;
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

class Ticker : public engine::Cloneable<Ticker> {
public:
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

constexpr float kFrame = 1.0f / 60.0f;

void BM_Dispatch(benchmark::State& state) {
    engine::Application app;
    const int count = static_cast<int>(state.range(0));
    auto* root = engine::GameObject::Create("root");
    std::vector<engine::Component*> plain;
    plain.reserve(count);
    for (int i = 0; i < count; ++i) plain.push_back(engine::GameObject::Create("o", root->transform())->AddComponent<Ticker>());
    app.Step(kFrame);
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, plainTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        app.Step(kFrame);
        const auto t1 = Clock::now();
        for (engine::Component* c : plain) c->Update();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        plainTime += t2 - t1;
    }
    const double perObject = static_cast<double>(state.iterations()) * count;
    const double engineNs = std::chrono::duration<double, std::nano>(engineTime).count() / perObject;
    const double plainNs = std::chrono::duration<double, std::nano>(plainTime).count() / perObject;
    state.counters["engine_ns"] = engineNs;
    state.counters["plain_ns"] = plainNs;
    state.counters["ratio"] = plainNs > 0 ? engineNs / plainNs : 0;
}

// Heap per object: what N objects add to the live heap, divided by N (the parent's list of
// children included, since each object costs its slot there too).
void BM_HeapPerObject(benchmark::State& state) {
    const bool withBehaviour = state.range(0) != 0;
    constexpr int kCount = 10000;
    double bytes = 0, blocks = 0;
    for (auto _ : state) {
        engine::Application app;
        auto* root = engine::GameObject::Create("root");
        const long long beforeBytes = gLiveBytes, beforeBlocks = gLiveBlocks;
        for (int i = 0; i < kCount; ++i) {
            auto* go = engine::GameObject::Create("object", root->transform());
            if (withBehaviour) go->AddComponent<Ticker>();
        }
        bytes = static_cast<double>(gLiveBytes - beforeBytes) / kCount;
        blocks = static_cast<double>(gLiveBlocks - beforeBlocks) / kCount;
    }
    state.counters["bytes_per_object"] = bytes;
    state.counters["allocations_per_object"] = blocks;
}

}  // namespace

BENCHMARK(BM_Dispatch)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeapPerObject)->ArgName("with_behaviour")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
