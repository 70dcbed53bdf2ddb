// Cost of one game frame of walking physics: ten characters walking (CharacterController.Move
// each frame) through a house of ten rooms (floors and walls as boxes, loose crates and balls
// as rigid bodies), with the fixed physics step in every frame. Beside it, in the same run, the
// same house and walkers with every collider and body left out and the walkers moving their
// transforms directly: the frame cost without any physics, so the difference is what physics
// takes. Each figure is also given as a share of the 16.7 ms frame budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/EngineServices.h"

namespace {

using engine::Vector3;

constexpr float kFrameBudgetNs = 16.7e6f;
// One fixed step per frame, so every frame pays for one simulation step.
constexpr float kFrame = 0.02f;
constexpr int kRooms = 10;
constexpr float kRoom = 5.0f;  // rooms of 5 x 5 m side by side along x, 3 m high
constexpr int kLooseBodiesPerRoom = 3;

// Walks round a circle in its room, pressed down as the game's walking code does.
class Walker : public engine::Cloneable<Walker> {
public:
    bool physics = true;
    float phase = 0;
    void Update() override {
        phase += engine::Time::deltaTime() * 0.7f;
        const Vector3 motion = Vector3(std::cos(phase) * 2, -2, std::sin(phase) * 2) * engine::Time::deltaTime();
        if (physics) GetComponent<engine::CharacterController>()->Move(motion);
        else transform()->SetPosition(transform()->position() + Vector3(motion.x, 0, motion.z));
    }
};

engine::GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size, bool physics) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(size);
    if (physics) go->AddComponent<engine::BoxCollider>();
    return go;
}

// Floors, outer and inner walls with a door in each inner wall, a table per room, loose
// bodies and one walker per room.
void BuildHouse(bool physics, bool walking) {
    for (int r = 0; r < kRooms; ++r) {
        const float x = r * kRoom;
        Box("Floor", {x, -0.1f, 0}, {kRoom, 0.2f, kRoom}, physics);
        Box("Back", {x, 1.5f, kRoom / 2}, {kRoom, 3, 0.2f}, physics);
        Box("Front", {x, 1.5f, -kRoom / 2}, {kRoom, 3, 0.2f}, physics);
        // The wall towards the next room, split by a 1.2 m door.
        Box("SideA", {x + kRoom / 2, 1.5f, 1.55f}, {0.2f, 3, 1.9f}, physics);
        Box("SideB", {x + kRoom / 2, 1.5f, -1.55f}, {0.2f, 3, 1.9f}, physics);
        Box("Lintel", {x + kRoom / 2, 2.6f, 0}, {0.2f, 0.8f, 1.2f}, physics);
        Box("Table", {x + 1.2f, 0.4f, 1.2f}, {1, 0.8f, 0.6f}, physics);
        Box("Rug", {x - 1, 0.1f, -1}, {1.2f, 0.2f, 0.8f}, physics);  // a step to walk over
        for (int b = 0; b < kLooseBodiesPerRoom; ++b) {
            engine::GameObject* loose = engine::GameObject::Create("Loose");
            loose->transform()->SetPosition({x - 1.5f + b, 0.5f + 0.3f * b, 1.5f});
            if (physics) {
                if (b % 2 == 0) loose->AddComponent<engine::BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
                else loose->AddComponent<engine::SphereCollider>()->radius = 0.2f;
                loose->AddComponent<engine::Rigidbody>()->mass = 2;
            }
        }
        engine::GameObject* character = engine::GameObject::Create("Character");
        character->transform()->SetPosition({x, 0.1f, 0});
        if (physics) {
            auto* controller = character->AddComponent<engine::CharacterController>();
            controller->center = {0, 0.9f, 0};
            controller->height = 1.8f;
            controller->radius = 0.28f;
        }
        if (!walking) continue;
        auto* walker = character->AddComponent<Walker>();
        walker->physics = physics;
        walker->phase = static_cast<float>(r);
    }
}

void RunHouse(benchmark::State& state, bool physics, bool walking) {
    engine::Application app;
    engine::AddEngineServices(app);
    BuildHouse(physics, walking);
    // Let the loose bodies settle and the walkers get going before timing.
    for (int i = 0; i < 100; ++i) app.Step(kFrame);
    using Clock = std::chrono::steady_clock;
    Clock::duration elapsed{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        app.Step(kFrame);
        elapsed += Clock::now() - t0;
    }
    const double ns = std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
    state.counters["ns_per_step"] = ns;
    state.counters["budget_ns"] = kFrameBudgetNs;
    state.counters["budget_share"] = ns / kFrameBudgetNs;
}

void BM_HouseStepWithPhysics(benchmark::State& state) { RunHouse(state, true, true); }
// The same house with the characters standing: the fixed step (sync, simulation, write-back)
// alone, so the rest of the first figure is the ten moves.
void BM_HouseStepCharactersStanding(benchmark::State& state) { RunHouse(state, true, false); }
void BM_HouseStepWithoutPhysics(benchmark::State& state) { RunHouse(state, false, true); }

}  // namespace

BENCHMARK(BM_HouseStepWithPhysics)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HouseStepCharactersStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HouseStepWithoutPhysics)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
