#pragma once
// Builds the small worlds the physics tests stand in: boxes for floors, walls, steps and
// ramps, and a character of the usual size with its feet at its pivot.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

class PhysicsScene : public EngineTest {
protected:
    engine::BoxCollider* Box(const std::string& name, const engine::Vector3& position, const engine::Vector3& size,
                             const engine::Vector3& euler = engine::Vector3::zero, int layer = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = size;
        return box;
    }
    // A floor whose top is at y = 0.
    engine::BoxCollider* Floor(float half = 20) { return Box("Floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }

    engine::CharacterController* Character(const engine::Vector3& feet, const std::string& name = "Character") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(feet);
        auto* controller = go->AddComponent<engine::CharacterController>();
        controller->center = {0, 1, 0};
        return controller;
    }
    // Drops the character onto whatever is below it, so the next move starts grounded.
    static void Settle(engine::CharacterController* controller) {
        for (int i = 0; i < 30; ++i) controller->Move({0, -0.1f, 0});
    }
    static engine::Vector3 Feet(const engine::CharacterController* controller) { return controller->transform()->position(); }
};

}  // namespace testing_support
