// How long scene 1 spends building the six room templates (meshes, materials and pictures), and
// placing one room in the house as the world build does for every saved room.
#include <benchmark/benchmark.h>

#include "app/assets/rooms/RoomAssets.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/services/EngineServices.h"
#include "src/world/HouseBuilder.h"

namespace {

using app::assets::RoomAssets;

// Each benchmark starts from its own Scene: an application with its services, an empty scene and
// an inactive parent that holds the templates. The first loop rebuilds the templates and empties
// that parent on every pass; the second builds them once, then places and destroys one room per
// pass. Clean-up runs with the timer paused, so it stays out of both results.
struct Scene {
    Scene() {
        app.scenes().SetEmptyScene();
        templates = engine::GameObject::Create("Templates");
        templates->SetActive(false);
    }
    void Clear() {
        // Counting down keeps the remaining indices valid even if a destroyed child leaves the
        // list at once.
        for (int i = templates->transform()->childCount() - 1; i >= 0; --i)
            engine::Destroy(templates->transform()->GetChild(i)->gameObject());
        app.FreeDestroyed();
    }
    engine::Application app;
    // Members initialise in declaration order, so this must stay below app; the comma expression
    // adds the services before the constructor body creates any object.
    const bool withServices = (engine::AddEngineServices(app), true);
    engine::GameObject* templates = nullptr;
};

void BM_BuildRoomTemplates(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        auto rooms = RoomAssets::BuildRoomTemplates(scene.templates->transform());
        benchmark::DoNotOptimize(rooms.catalogue.get());
        state.PauseTiming();
        scene.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildRoomTemplates)->Unit(benchmark::kMillisecond);

void BM_PlaceRoom(benchmark::State& state) {
    Scene scene;
    auto rooms = RoomAssets::BuildRoomTemplates(scene.templates->transform());
    auto house = Scripts::World::HouseBuilder::BuildHouse(nullptr, Scripts::World::HouseBuilder::SquareNeighbours(RoomAssets::kCellSize));
    for (auto _ : state) {
        auto* room = Scripts::World::HouseBuilder::PlaceRoom(*rooms.templates[4], house.roomParent, engine::Vector3::zero);
        benchmark::DoNotOptimize(room);
        state.PauseTiming();
        engine::Destroy(room->gameObject());
        scene.app.FreeDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaceRoom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
