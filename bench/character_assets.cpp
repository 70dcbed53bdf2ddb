// How long scene 1 spends building the character catalogue and template, and applying a record
// to a fresh copy of the template (what the game state keeper does for every saved character).
#include <benchmark/benchmark.h>

#include "app/assets/characters/CharacterAssets.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/services/EngineServices.h"
#include "src/characters/PlayerCustomize.h"

namespace {

using app::assets::CharacterAssets;

struct Scene {
    Scene() {
        app.scenes().SetEmptyScene();
        templates = engine::GameObject::Create("Templates");
        templates->SetActive(false);
    }
    engine::Application app;
    // The comma expression adds the services and then yields true, so they are in place after app
    // is constructed and before the constructor body uses it. Declared above app, this member
    // would use app before its construction.
    const bool withServices = (engine::AddEngineServices(app), true);
    engine::GameObject* templates = nullptr;
};

void BM_BuildCatalogueAndTemplate(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        // Both builders are given the same holder, so the untimed part below empties it again;
        // otherwise objects from earlier iterations would pile up under it.
        auto catalogue = CharacterAssets::BuildCatalogue(scene.templates->transform());
        engine::GameObject* character = CharacterAssets::BuildCharacterTemplate(scene.templates->transform(), catalogue);
        benchmark::DoNotOptimize(character);
        state.PauseTiming();
        engine::Destroy(character);
        scene.app.FreeDestroyed();
        // Counts down so that a child leaving the list cannot shift the ones still to be visited:
        // with three children the indices are 2, 1, 0.
        for (int i = scene.templates->transform()->childCount() - 1; i >= 0; --i)
            engine::Destroy(scene.templates->transform()->GetChild(i)->gameObject());
        scene.app.FreeDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildCatalogueAndTemplate)->Unit(benchmark::kMillisecond);

void BM_SpawnAndLoadCharacter(benchmark::State& state) {
    Scene scene;
    auto catalogue = CharacterAssets::BuildCatalogue(scene.templates->transform());
    engine::GameObject* characterTemplate = CharacterAssets::BuildCharacterTemplate(scene.templates->transform(), catalogue);
    Scripts::Data::CharacterData record;
    record.skinIndex = 3;
    record.hairIndex = 2;
    record.bodyIndex = 1;
    record.hairColorHex = "3366CC";
    record.eyeColorHex = "22AA44";
    record.smile = 60;
    record.audioPitch = 1.1f;
    // Each pass times one Instantiate and one LoadCharacter on a copy that no record has been
    // applied to yet; the catalogue and template are built once beforehand. Destroying the copy is
    // left out of the time and keeps copies from accumulating.
    for (auto _ : state) {
        engine::GameObject* copy = engine::Instantiate(characterTemplate);
        copy->GetComponent<Scripts::Player::PlayerCustomize>()->LoadCharacter(record);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        engine::Destroy(copy);
        scene.app.FreeDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnAndLoadCharacter)->Unit(benchmark::kMicrosecond);

void BM_BakeBody(benchmark::State& state) {
    Scene scene;
    auto catalogue = CharacterAssets::BuildCatalogue(scene.templates->transform());
    engine::GameObject* characterTemplate = CharacterAssets::BuildCharacterTemplate(scene.templates->transform(), catalogue);
    auto* body = characterTemplate->GetComponent<Scripts::Player::PlayerCustomize>()->body.get();
    // The weights are set once, on the template's own body rather than on a copy, so each bake
    // works from the same four shapes at 40 plus whatever other weights the template already had.
    for (int shape : {5, 9, 19, 24}) body->SetBlendShapeWeight(shape, 40);
    std::vector<engine::Vector3> vertices, normals;
    for (auto _ : state) {
        body->BakeMesh(vertices, &normals);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices.size());
}
BENCHMARK(BM_BakeBody)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
