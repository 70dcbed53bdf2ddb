#include "src/characters/PlayerBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/characters/PlayerController.h"
#include "src/characters/PlayerEmo.h"
#include "src/characters/ThirdPersonController.h"
#include "src/conversation/ChatConversation.h"

namespace Scripts::Player {

void PlayerBehaviour::Awake() {
    thirdPersonController_ = GetComponent<ThirdPersonController>();
    playerController_ = GetComponent<Scripts::InputSystem::PlayerController>();
    playerEmo_ = GetComponent<PlayerEmo>();
}

void PlayerBehaviour::Start() {
    chat_ = Varnel::ChatConversation::instance;
    if (!chat_) {
        engine::LogWarning("PlayerBehaviour on " + gameObject()->name +
                           ": no chat window; typing does not pause this character's control");
        return;
    }
    engine::Ref<PlayerBehaviour> self = this;
    listener_ = static_cast<int>(chat_->onTextEditEvent.AddListener([self](bool typing) {
        if (self) self->OnTextEdit(typing);
    }));
}

void PlayerBehaviour::OnDestroy() {
    // The chat outlives the characters it serves; a character that goes takes its listener along.
    if (chat_ && listener_ >= 0) chat_->onTextEditEvent.RemoveListener(listener_);
}

void PlayerBehaviour::OnTextEdit(bool typing) {
    if (playerController_) playerController_->SetActive(!typing);
}

}  // namespace Scripts::Player
