#pragma once
// The JSON form of every character's chat history: one object whose members are characters'
// names, each an array of message objects ("senderuid", "sendername", "text", "time", "texture"),
// oldest first. Stateless.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "src/conversation/ChatData.h"

namespace Varnel {

using ChatDict = std::map<std::string, std::vector<ChatData>>;

class ChatHistoryJson {
public:
    // Texts that are not UTF-8 are written with U+FFFD in place of the bad bytes, so one odd name
    // never makes the whole entry unreadable.
    static std::string Write(const ChatDict& dict);
    // The parts Write is made of, for writers of the document piece by piece: one message
    // object, and a name as a JSON string.
    static void AppendMessage(std::string& out, const ChatData& message);
    static void AppendName(std::string& out, const std::string& name);

    // The JSON literal null reads as an empty history. A member that is missing or null reads as
    // an empty text (false for "texture"), a null list as an empty one. Anything that is not JSON
    // or not of this shape is an Invalid error that says why.
    static engine::Result<ChatDict> Read(std::string_view text);
};

}  // namespace Varnel
