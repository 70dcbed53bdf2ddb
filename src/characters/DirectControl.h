#pragma once
// Direct control of the character on screen: while its toggle is on and the free camera has an
// active character, that character is steered by the on-screen sticks and buttons (emotes and
// the follow camera's distance included; WASD, the arrows, space, shift, the wheel and 1 to 3
// for its emotes on a desktop) through its PlayerController, the follow
// cameras take the picture behind it, and the free camera leaves the pointer alone. A move to
// another room hands control to the character there; turning the toggle off, or a panel over
// the game other than the chat, gives the picture back to the free camera. Owns nothing; every field is a scene
// reference.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {
class Toggle;
}

namespace Scripts::InputSystem {
class PlayerController;
}

namespace Scripts::Player {
class PlayerCustomize;
}

namespace Scripts::UI::Controller {

class CameraController;
class UIVirtualButton;
class UIVirtualJoystick;

class DirectControl : public engine::Cloneable<DirectControl> {
public:
    // Degrees a second of look at full stick (or with an arrow key held).
    float lookSpeed = 120.0f;
    // The follow cameras' priority while steering: above the menu's views, below the near
    // camera of an open chat.
    int livePriority = 15;
    int standbyPriority = 0;

    engine::Ref<CameraController> rig;
    engine::Ref<engine::Toggle> toggleDirect;
    // The on-screen sticks and buttons, shown only while steering.
    engine::Ref<engine::GameObject> controls;
    engine::Ref<UIVirtualJoystick> moveStick;
    engine::Ref<UIVirtualJoystick> lookStick;
    engine::Ref<UIVirtualButton> jumpButton;
    engine::Ref<UIVirtualButton> sprintButton;

    // The character being steered, or null.
    Scripts::Player::PlayerCustomize* controlled() const { return controlled_.get(); }

    // The on-screen stand-ins for the number keys and the wheel: the steered character's emote
    // (0 to 2), and the next follow camera (closer to farther, then back). Nothing while nobody
    // is steered.
    void PlayEmote(int index);
    void ChangeCameraDistance();

    void Update() override;
    void OnDisable() override;

private:
    Scripts::Player::PlayerCustomize* Wanted() const;
    void Take(Scripts::Player::PlayerCustomize* character);
    void Release();
    void Feed(Scripts::InputSystem::PlayerController& input);
    void SetFollowPriority(int priority);

    engine::Ref<Scripts::Player::PlayerCustomize> wanted_;
    engine::Ref<Scripts::Player::PlayerCustomize> controlled_;
    bool jumpWasHeld_ = false;
};

}  // namespace Scripts::UI::Controller
