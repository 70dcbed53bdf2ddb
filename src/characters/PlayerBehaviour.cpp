#include "src/characters/PlayerBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "src/characters/PlayerController.h"
#include "src/characters/PlayerEmo.h"
#include "src/characters/ThirdPersonController.h"
#include "src/conversation/ChatConversation.h"

namespace Scripts::Player {

namespace {

// The first chat window of the scene's live tree, hidden ones included; templates (kept under
// an inactive root that never wakes) are not the scene's window.
Varnel::ChatConversation* FirstChatWindow(const engine::Scene& scene) {
    for (Varnel::ChatConversation* chat : scene.FindObjectsOfType<Varnel::ChatConversation>(true)) {
        const engine::Transform* root = chat->transform()->root();
        if (root->gameObject()->activeSelf()) return chat;
    }
    return nullptr;
}

}  // namespace

void PlayerBehaviour::Awake() {
    thirdPersonController_ = GetComponent<ThirdPersonController>();
    playerController_ = GetComponent<Scripts::InputSystem::PlayerController>();
    playerEmo_ = GetComponent<PlayerEmo>();
}

void PlayerBehaviour::Start() {
    chat_ = Varnel::ChatConversation::instance;
    // The chat window waits hidden (not yet awake, so not yet in its slot) until first opened;
    // its event is there all the same.
    if (!chat_)
        if (engine::Scene* scene = engine::SceneManager::ActiveScene())
            chat_ = FirstChatWindow(*scene);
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
