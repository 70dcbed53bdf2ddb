#include "src/characters/PlayerBehaviour.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "src/characters/ChatTyping.h"
#include "src/characters/PlayerController.h"
#include "src/characters/PlayerEmo.h"
#include "src/characters/ThirdPersonController.h"

namespace Scripts::Player {

namespace {

// The chat window of the running scene (the one in the chat's own slot), else the first chat
// window of the scene's live tree, hidden ones included; templates (kept under an inactive root
// that never wakes) are not the scene's window.
ChatTyping* ChatWindow(const engine::Scene& scene) {
    const std::vector<ChatTyping*> chats = scene.FindObjectsOfType<ChatTyping>(true);
    for (ChatTyping* chat : chats)
        if (chat->IsCurrentChat()) return chat;
    for (ChatTyping* chat : chats) {
        const engine::Transform* root = dynamic_cast<engine::Component*>(chat)->transform()->root();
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
    // The chat window waits hidden (not yet awake, so not yet in its slot) until first opened;
    // its event is there all the same.
    ChatTyping* chat = nullptr;
    if (engine::Scene* scene = engine::SceneManager::ActiveScene()) chat = ChatWindow(*scene);
    chat_ = chat ? dynamic_cast<engine::Component*>(chat) : nullptr;
    if (!chat) {
        engine::LogWarning("PlayerBehaviour on " + gameObject()->name +
                           ": no chat window; typing does not pause this character's control");
        return;
    }
    engine::Ref<PlayerBehaviour> self = this;
    listener_ = static_cast<int>(chat->TypingEvent().AddListener([self](bool typing) {
        if (self) self->OnTextEdit(typing);
    }));
}

void PlayerBehaviour::OnDestroy() {
    // The chat outlives the characters it serves; a character that goes takes its listener along.
    if (ChatTyping* chat = chat_.As<ChatTyping>(); chat && listener_ >= 0) chat->TypingEvent().RemoveListener(listener_);
}

void PlayerBehaviour::OnTextEdit(bool typing) {
    if (playerController_) playerController_->SetActive(!typing);
}

}  // namespace Scripts::Player
