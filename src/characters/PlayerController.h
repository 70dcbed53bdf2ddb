#pragma once
// The control input of a directly steered character: move and look values, jump and sprint,
// as the on-screen controls and the keyboard hand them in. Input is taken only while the
// controller is active; switching it off (while the player types in the chat) zeroes every value
// and frees the pointer. Owns only these values.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace Scripts::InputSystem {

class PlayerController : public engine::Cloneable<PlayerController> {
public:
    // Below this squared length a move input counts as none.
    static constexpr float kNoInput = 9.99999944e-11f;

    bool active = true;
    // x sideways, y forward.
    engine::Vector2 move;
    // x yaw, y pitch, in degrees per second.
    engine::Vector2 look;
    bool jump = false;
    bool sprint = false;
    // Scene setting: the move input's length scales the speed (a stick half way walks slower).
    bool analogMovement = false;
    // The pointer lock applied whenever the window gains or loses the focus.
    bool cursorLocked = true;

    bool Active() const { return active; }
    // Off: every input reads zero at once and the pointer is freed for good (cursorLocked off).
    // On: input is taken again; the pointer settings stay as they are.
    void SetActive(bool value);

    void MoveInput(const engine::Vector2& newMoveDirection);
    void LookInput(const engine::Vector2& newLookDirection);
    void JumpInput(bool newJumpState);
    void SprintInput(bool newSprintState);
    // Steps the follow cameras: value > 0 nearer, < 0 farther (at most once a second).
    void ZoomInput(float value);
    void SetCursorState(bool newState);

    void OnApplicationFocus(bool hasFocus) override;
};

}  // namespace Scripts::InputSystem
