#pragma once
// The text rules of the completion and picture calls, kept apart from the transfers so that each
// rule can be checked on its own: the prompt built from a description and a dialogue, the reply
// cut out of a generated text, the seconds written in the log lines, and the polling interval.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/conversation/Chat.h"

namespace Scripts::NPC {

class OpenAIText {
public:
    // The description, a line feed, then "\n{role}: {content}" for each entry; nothing after the
    // last entry.
    static std::string Prompt(std::string_view systemDescription, const std::vector<Chat>& messages);
    // The character's line out of a generated text: a leading "AI:" label is taken off, the text
    // ends before the first later line that starts with "Human:" or "AI:" (the model going on to
    // write the dialogue itself), and white space goes off both ends. Colons inside the line stay:
    // "Sure: at 10:30" is the reply.
    static std::string Reply(std::string_view text);
    // The reply part of a text that may still grow (`final` false): as Reply() but without taking
    // white space off the end, and holding back a last line that could still turn into a label
    // ("Hu", "AI"). `ended` (when given) says whether a label line was met, after which nothing
    // more belongs to the reply.
    static std::string_view ReplyBody(std::string_view text, bool final, bool* ended = nullptr);
    // The prompt of Prompt() with the oldest entries left out until it fits in `maxBytes`; the
    // newest entry always stays, so the line just sent always goes out.
    static std::vector<Chat> FitHistory(std::string_view systemDescription, const std::vector<Chat>& messages,
                                        size_t maxBytes);
    // The text cut to at most `maxBytes` bytes, never inside a UTF-8 sequence.
    static std::string_view CapUtf8(std::string_view text, size_t maxBytes);
    // White space (ASCII and Unicode) off both ends of a UTF-8 text.
    static std::string_view Trim(std::string_view text);
    // Seconds as the game writes a float: up to 7 significant digits, "1E-05" style exponents.
    static std::string Seconds(float seconds);
    // Optional white space, an optional sign, decimal digits, optional white space; 32 bits.
    static std::optional<std::int32_t> ParseInt32(std::string_view text);
};

}  // namespace Scripts::NPC
