#pragma once
// The chat window as the characters see it: the event of its text field's focus (true when the
// field gains it). The chat (src/conversation, above this folder) is one; a character finds it in
// the scene through this.
#include "engine/core/Event.h"

namespace Scripts::Player {

class ChatTyping {
public:
    virtual engine::Event<bool>& TypingEvent() = 0;
    // Whether this is the chat window of the running scene (the chat's own slot).
    virtual bool IsCurrentChat() const = 0;

protected:
    ~ChatTyping() = default;
};

}  // namespace Scripts::Player
