#pragma once
// Automation entry points of the chat window, until the characters' own conversation drives it:
// "chat-open NAME" starts the game if it is not running and opens NAME's chat with its stored
// history; "chat-say TEXT" sends the player's line, "chat-reply TEXT" the open character's reply
// (typed out) and "chat-picture" a painted test picture from the character; "chat-scroll oldest"
// and "chat-scroll newest" move the list to either end as far as it is laid out (call again after
// a few frames for the true end of a long history, whose unseen lines are measured as they come
// into view). Registered while the scene lives; it refers to the window and owns the name of the
// open chat.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "src/conversation/ChatConversation.h"

namespace app {

class ChatHooks : public engine::Cloneable<ChatHooks> {
public:
    static constexpr const char* kOpen = "chat-open";
    static constexpr const char* kSay = "chat-say";
    static constexpr const char* kReply = "chat-reply";
    static constexpr const char* kPicture = "chat-picture";
    static constexpr const char* kScroll = "chat-scroll";

    engine::Ref<Varnel::ChatConversation> chat;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Result<void> Open(const std::string& name);
    engine::Result<void> Send(bool fromPlayer, const std::string& text, bool picture);
    engine::Result<void> Scroll(const std::string& end);

    std::string open_;
};

}  // namespace app
