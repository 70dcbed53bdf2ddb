#include "src/characters/DirectControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Toggle.h"
#include "src/characters/CameraController.h"
#include "src/characters/CameraFollow.h"
#include "src/characters/FloorKeeper.h"
#include "src/characters/PlayerController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/characters/PlayerEmo.h"
#include "src/characters/PlayerMovement.h"
#include "src/characters/ThirdPersonController.h"
#include "src/characters/UIVirtualButton.h"
#include "src/characters/UIVirtualJoystick.h"

namespace Scripts::UI::Controller {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using Scripts::InputSystem::PlayerController;
using Scripts::Player::PlayerCustomize;
using Scripts::Player::ThirdPersonController;

namespace {

float Axis(KeyCode negative, KeyCode positive) {
    return (Input::GetKey(positive) ? 1.0f : 0.0f) - (Input::GetKey(negative) ? 1.0f : 0.0f);
}

}  // namespace

PlayerCustomize* DirectControl::Wanted() const {
    if (!toggleDirect || !toggleDirect->isOn() || !rig) return nullptr;
    // An open chat rests the free camera but stays with the character, as the near camera does:
    // the character is still steered, and typing in the chat pauses its input.
    const bool chatOpen = rig->toggleChat && rig->toggleChat->isOn();
    if (!rig->isActive && !chatOpen) return nullptr;
    return rig->playerActive.get();
}

void DirectControl::Update() {
    // Only a change of the wanted character hands control over, so one that cannot be steered
    // is refused (and logged) once, not every frame.
    PlayerCustomize* wanted = Wanted();
    if (wanted != wanted_.get()) {
        wanted_ = wanted;
        Release();
        if (wanted) Take(wanted);
    }
    PlayerCustomize* character = controlled_.get();
    if (!character) return;
    if (PlayerController* input = character->GetComponent<PlayerController>()) Feed(*input);
}

void DirectControl::OnDisable() {
    wanted_ = nullptr;
    Release();
}

void DirectControl::Take(PlayerCustomize* character) {
    auto* steer = character->GetComponent<ThirdPersonController>();
    if (!steer || !character->GetComponent<PlayerController>()) {
        engine::LogWarning("DirectControl: " + character->gameObject()->name + " cannot be steered directly");
        return;
    }
    // A walk to a tapped point would fight the sticks for the character.
    if (character->playerMovement) character->playerMovement->SetEnabled(false);
    // The follow cameras start looking the way the picture looked until now: characters rest
    // facing the room's open front, so a camera behind them would stand in the back wall.
    if (engine::Camera* view = engine::Camera::main(); view && steer->CameraTarget) {
        const float yaw = view->transform()->rotation().EulerAngles().y;
        steer->CameraTarget->transform()->SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        steer->_cameraTargetYaw = yaw;
    }
    steer->SetEnabled(true);
    controlled_ = character;
    jumpWasHeld_ = true;  // a jump key already down when control starts is not a jump
    if (Scripts::Player::CameraFollow* follow = Scripts::Player::CameraFollow::instance.get()) {
        if (steer->CameraTarget) follow->Follow(steer->CameraTarget->transform());
        SetFollowPriority(livePriority);
    }
    if (rig) rig->steering = true;
    if (controls) controls->SetActive(true);
}

void DirectControl::Release() {
    if (PlayerCustomize* character = controlled_.get()) {
        if (auto* input = character->GetComponent<PlayerController>()) {
            input->MoveInput(Vector2::zero);
            input->LookInput(Vector2::zero);
            input->SprintInput(false);
            input->JumpInput(false);
        }
        if (auto* steer = character->GetComponent<ThirdPersonController>()) {
            // Let go in mid-air, the character keeps falling as it fell and comes to rest on
            // whatever is below it: its floor keeper takes over the gravity.
            if (auto* keeper = character->GetComponent<Scripts::Player::FloorKeeper>())
                keeper->fallVelocity = std::min(steer->_verticalVelocity, 0.0f);
            steer->_verticalVelocity = 0.0f;
            steer->SetEnabled(false);
        }
    }
    const bool wasSteering = static_cast<bool>(controlled_);
    controlled_ = nullptr;
    if (!wasSteering) return;
    SetFollowPriority(standbyPriority);
    if (rig) rig->steering = false;
    if (controls) controls->SetActive(false);
}

void DirectControl::PlayEmote(int index) {
    PlayerCustomize* character = controlled_.get();
    auto* emo = character ? character->GetComponent<Scripts::Player::PlayerEmo>() : nullptr;
    if (!emo || index < 0 || index >= static_cast<int>(emo->animStates.size())) return;
    emo->Play(index);
}

void DirectControl::ChangeCameraDistance() {
    if (!controlled_) return;
    if (Scripts::Player::CameraFollow* follow = Scripts::Player::CameraFollow::instance.get()) follow->ChangeCameraByButton();
}

void DirectControl::SetFollowPriority(int priority) {
    Scripts::Player::CameraFollow* follow = Scripts::Player::CameraFollow::instance.get();
    if (!follow) return;
    for (const auto& camera : follow->cameraFollows)
        if (camera) camera->priority = priority;
}

void DirectControl::Feed(PlayerController& input) {
    Vector2 move(Axis(KeyCode::A, KeyCode::D), Axis(KeyCode::S, KeyCode::W));
    if (move == Vector2::zero && moveStick) move = moveStick->value();
    input.MoveInput(Vector2::ClampMagnitude(move, 1.0f));

    Vector2 look(Axis(KeyCode::LeftArrow, KeyCode::RightArrow), Axis(KeyCode::UpArrow, KeyCode::DownArrow));
    if (look == Vector2::zero && lookStick) look = lookStick->value();
    input.LookInput(look * lookSpeed);

    // A jump is asked for once per press; the controller keeps it pending until it can jump.
    const bool jumpHeld = Input::GetKey(KeyCode::Space) || (jumpButton && jumpButton->held());
    if (jumpHeld && !jumpWasHeld_) input.JumpInput(true);
    jumpWasHeld_ = jumpHeld;

    input.SprintInput(Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift) ||
                      (sprintButton && sprintButton->held()));

    const float wheel = Input::mouseScrollDelta().y;
    if (wheel != 0.0f) input.ZoomInput(wheel);

    // The number keys play the character's emotes, first to third.
    const KeyCode keys[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
    for (int i = 0; i < 3; ++i)
        if (Input::GetKeyDown(keys[i])) PlayEmote(i);
}

}  // namespace Scripts::UI::Controller
