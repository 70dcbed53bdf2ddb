#pragma once
// Pauses a character's direct control while the player types in the chat: when the chat's text
// field gains the focus the character's control input is switched off (and reads zero at once),
// when it loses it the input is taken again. Owns nothing; finds its sibling components.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Scripts::InputSystem {
class PlayerController;
}

namespace Scripts::Player {

class PlayerEmo;
class ThirdPersonController;

class PlayerBehaviour : public engine::Cloneable<PlayerBehaviour> {
public:
    ThirdPersonController* thirdPersonController() const { return thirdPersonController_.get(); }
    Scripts::InputSystem::PlayerController* playerController() const { return playerController_.get(); }
    PlayerEmo* playerEmo() const { return playerEmo_.get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The chat's text field gained (true) or lost (false) the focus.
    void OnTextEdit(bool typing);

private:
    engine::Ref<ThirdPersonController> thirdPersonController_;
    engine::Ref<Scripts::InputSystem::PlayerController> playerController_;
    engine::Ref<PlayerEmo> playerEmo_;
    // The chat window whose typing pauses this character (a ChatTyping).
    engine::Ref<engine::Component> chat_;
    int listener_ = -1;
};

}  // namespace Scripts::Player
