#pragma once
// A character that can be steered, on a wide floor: the capsule, an animator (parameters only),
// the control input, the third-person controller with its camera target, and a main camera
// looking along +z. Frames are 1/60 s of game time unless a test says otherwise.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "src/characters/PlayerController.h"
#include "src/characters/ThirdPersonController.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

class WalkingTest : public EngineTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    // Characters stand on a layer of their own, so their capsules never count as ground.
    static constexpr int kCharacterLayer = 8;

    WalkingTest() {
        floor = Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition({0, 2, -5});
        cameraObject->AddComponent<engine::Camera>();
        camera = cameraObject->transform();
    }

    engine::BoxCollider* Box(const std::string& name, const engine::Vector3& position, const engine::Vector3& size) {
        auto* box = engine::GameObject::Create(name)->AddComponent<engine::BoxCollider>();
        box->transform()->SetPosition(position);
        box->size = size;
        return box;
    }

    // The steered character standing at position; its controller starts at the next frame.
    void MakeCharacter(const engine::Vector3& position = engine::Vector3::zero) {
        character = engine::GameObject::Create("Character");
        character->layer = kCharacterLayer;
        character->transform()->SetPosition(position);
        capsule = character->AddComponent<engine::CharacterController>();
        capsule->height = 1.2f;
        capsule->radius = 0.25f;
        capsule->center = {0, 0.6f + capsule->skinWidth, 0};
        animator = character->AddComponent<engine::Animator>();
        input = character->AddComponent<Scripts::InputSystem::PlayerController>();
        cameraTarget = engine::GameObject::Create("PlayerCameraRoot", character->transform());
        cameraTarget->transform()->SetLocalPosition({0, 1, 0});
        steer = character->AddComponent<Scripts::Player::ThirdPersonController>();
        steer->CameraTarget = cameraTarget;
    }

    // Frames until the character has stood on the floor for longer than the jump timeout.
    void Settle() { StepSeconds(steer->JumpTimeout + 0.2f); }

    engine::Vector3 Position() const { return character->transform()->position(); }
    float Yaw() const { return character->transform()->eulerAngles().y; }

    engine::BoxCollider* floor = nullptr;
    engine::Transform* camera = nullptr;
    engine::GameObject* character = nullptr;
    engine::GameObject* cameraTarget = nullptr;
    engine::CharacterController* capsule = nullptr;
    engine::Animator* animator = nullptr;
    Scripts::InputSystem::PlayerController* input = nullptr;
    Scripts::Player::ThirdPersonController* steer = nullptr;
};

}  // namespace testing_support
