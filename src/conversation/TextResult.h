#pragma once
// A completion answer as the service sends it. Members map by name; members the game does not
// know are ignored and missing ones keep their defaults (absent, 0). `choices` stays absent when
// the answer has none or null, which is not the same as an empty list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "src/conversation/Choice.h"
#include "src/conversation/Usage.h"

namespace Scripts::NPC {

struct TextResult {
    std::optional<std::string> id;
    std::optional<std::string> object;
    std::int32_t created = 0;
    std::optional<std::string> model;
    std::optional<std::vector<Choice>> choices;
    std::optional<Usage> usage;

    // An Invalid error when the text is not JSON, not an object, or a member has a type that
    // cannot be read into its field; its text says which.
    static engine::Result<TextResult> Parse(std::string_view text);
};

}  // namespace Scripts::NPC
