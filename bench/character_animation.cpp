// What the characters' animation costs a frame: ten copies of the character template (a full
// house) advanced by the animator system, walking, running, standing and talking, beside the
// 60 Hz frame budget, and one character's state machines and pose alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/assets/characters/CharacterAssets.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/services/EngineServices.h"

namespace {

using app::assets::CharacterAssets;

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// Members are initialised in the order they are declared, before the constructor body runs: app
// first, then the services added to it, then the pointers. The body relies on this, since it
// builds the template and instantiates the copies with the services already in place.
struct House {
    explicit House(int characters) {
        app.scenes().SetEmptyScene();
        templates = engine::GameObject::Create("Templates");
        templates->SetActive(false);
        auto catalogue = CharacterAssets::BuildCatalogue(templates->transform());
        engine::GameObject* characterTemplate = CharacterAssets::BuildCharacterTemplate(templates->transform(), catalogue);
        const float speeds[] = {0, 1, 2, 3.5f, 5.335f};
        for (int i = 0; i < characters; ++i) {
            auto* animator = engine::Instantiate(characterTemplate)->GetComponent<engine::Animator>();
            // With ten characters each speed is used twice, and Talk is on for indices 0, 3, 6 and
            // 9. Of the two at speed 0, index 0 talks and index 5 does not.
            animator->SetFloat("Speed", speeds[i % 5]);
            animator->SetBool("Talk", i % 3 == 0);
            animators.push_back(animator);
        }
    }
    engine::Application app;
    const bool withServices = (engine::AddEngineServices(app), true);
    engine::GameObject* templates = nullptr;
    std::vector<engine::Animator*> animators;
};

void BM_AnimateTenCharacters(benchmark::State& state) {
    House house(10);
    engine::AnimatorSystem* system = engine::AnimatorSystem::Current();
    for (auto _ : state) system->Update(1.0f / 60.0f);
    state.counters["characters"] = static_cast<double>(system->count());
    // This is in milliseconds, about 16.67, while the benchmark's time is reported in
    // microseconds, so compare that time with 16,667.
    state.counters["frame_budget_ms"] = kFrameBudgetMs;
}
BENCHMARK(BM_AnimateTenCharacters)->Unit(benchmark::kMicrosecond);

void BM_AnimateOneCharacter(benchmark::State& state) {
    House house(1);
    engine::Animator* animator = house.animators[0];
    // House gives its first character speed 0 with Talk on. Only the speed is replaced here, so
    // the character is timed at 3.5 with Talk still set.
    animator->SetFloat("Speed", 3.5f);
    for (auto _ : state) animator->Advance(1.0f / 60.0f);
}
BENCHMARK(BM_AnimateOneCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
