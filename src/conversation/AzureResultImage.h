#pragma once
// The status document of a picture operation: its state and, once it has succeeded, the picture.
// Members map by name; unknown ones are ignored, missing ones stay absent.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "src/conversation/ResultImage.h"

namespace Scripts::NPC {

struct AzureResultImage {
    std::optional<std::string> id;
    std::optional<ResultImage> result;
    std::optional<std::string> status;

    // An Invalid error when the text is not a JSON object or a member has the wrong type; its
    // text says why.
    static engine::Result<AzureResultImage> Parse(std::string_view text);
};

}  // namespace Scripts::NPC
