#pragma once
// Keeps the chat toggle true to the chat: when the chat window goes away by any way (its own
// Close, the menu or another panel taking its place), the toggle reads off and the movement
// controls come back, as the toggle itself would leave them. The toggle's change event is not
// raised: the chat is already closed. Sits on the chat window; owns nothing.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "src/conversation/FindOpenChatAI.h"

namespace app {

class ChatExit : public engine::Cloneable<ChatExit> {
public:
    // The chat toggle's finder, on the toggle's object.
    engine::Ref<Scripts::UI::Chat::FindOpenChatAI> find;

    void OnDisable() override;
};

}  // namespace app
