/*
 * Passes one flag on to the on-screen character's chat and to the movement panel.
 */
#include "src/conversation/FindOpenChatAI.h"

#include "engine/core/Log.h"
#include "src/characters/PlayerCustomize.h"
#include "src/conversation/NPCBehaviour.h"

namespace Scripts::UI::Chat {

void FindOpenChatAI::Find(bool active) {
    if (active) {
        Scripts::Player::PlayerCustomize* character = characterOnScreen ? characterOnScreen() : nullptr;
        if (character && character->npc) character->npc->OpenChat();
        else if (character) engine::LogWarning("FindOpenChatAI: the character on screen has no conversation behaviour");
        // Runs even when no chat could be opened, so the controls stay hidden until Find(false).
        if (btnMove) btnMove->Open(false);
        return;
    }
    if (btnMove) btnMove->Open(true);
}

}  // namespace Scripts::UI::Chat
