#pragma once
// Scene 1's conversation: every character template gets its talk animator and conversation
// behaviour (speaking through its speaker), and the game menu gets the chat toggle of the
// character controls and the movement controls panel that entering a chat hides.
#include "app/scenes/UiKit.h"
#include "engine/core/GameObject.h"
#include "src/characters/PlayerCustomize.h"
#include "src/conversation/FindOpenChatAI.h"

namespace app {

// Adds the animator and the conversation behaviour to the character template (after its speaker).
void AddConversation(Scripts::Player::PlayerCustomize* characterTemplate);
// The chat toggle ("toggleChat") and the movement controls ("btnMove") under gameMenu, with the
// cloud record manager whose price the picture mode reads.
Scripts::UI::Chat::FindOpenChatAI* BuildChatControls(const UiKit& ui, engine::GameObject* gameMenu);

}  // namespace app
