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
    // Split at every ":" (empty pieces count); with two or more pieces the longest one (the first
    // among equals, none longer than the empty text when all are empty), otherwise the whole
    // text; then white space off both ends. Lengths are counted in UTF-16 units, as the game's
    // texts always were, so that a piece of accented or non-Latin letters weighs what it did.
    static std::string Reply(std::string_view text);
    // White space (ASCII and Unicode) off both ends of a UTF-8 text.
    static std::string_view Trim(std::string_view text);
    // Seconds as the game writes a float: up to 7 significant digits, "1E-05" style exponents.
    static std::string Seconds(float seconds);
    // Optional white space, an optional sign, decimal digits, optional white space; 32 bits.
    static std::optional<std::int32_t> ParseInt32(std::string_view text);
};

}  // namespace Scripts::NPC
