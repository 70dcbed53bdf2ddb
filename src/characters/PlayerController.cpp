/*
 * Stores the latest control values for other components to read, and lets new ones in only while
 * active is set. Switching off clears them here, because the setters ignore even a zero from then
 * on.
 */
#include "src/characters/PlayerController.h"

#include "engine/input/Cursor.h"
#include "src/characters/CameraFollow.h"

namespace Scripts::InputSystem {

void PlayerController::SetActive(bool value) {
    active = value;
    if (value) return;
    move = engine::Vector2::zero;
    look = engine::Vector2::zero;
    jump = false;
    sprint = false;
    SetCursorState(false);
    // OnApplicationFocus applies this field again, so leaving it true would lock the pointer at
    // the next focus change.
    cursorLocked = false;
}

void PlayerController::MoveInput(const engine::Vector2& newMoveDirection) {
    if (active) move = newMoveDirection;
}

void PlayerController::LookInput(const engine::Vector2& newLookDirection) {
    if (active) look = newLookDirection;
}

void PlayerController::JumpInput(bool newJumpState) {
    // Stays set until someone passes false or the controller is switched off; nothing here clears
    // it after a jump.
    if (active) jump = newJumpState;
}

void PlayerController::SprintInput(bool newSprintState) {
    if (active) sprint = newSprintState;
}

void PlayerController::ZoomInput(float value) {
    if (!active) return;
    if (Scripts::Player::CameraFollow* follow = Scripts::Player::CameraFollow::instance.get())
        follow->ChangeCameraByAxis(value);
}

void PlayerController::SetCursorState(bool newState) {
    engine::Cursor::SetLockState(newState ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
}

void PlayerController::OnApplicationFocus(bool) { SetCursorState(cursorLocked); }

}  // namespace Scripts::InputSystem
