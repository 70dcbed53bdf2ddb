#pragma once
// The finished picture in a picture operation's status: where to download it. The other members
// are read and kept, not used.
#include <optional>
#include <string>

namespace Scripts::NPC {

struct ResultImage {
    std::optional<std::string> caption;
    std::optional<std::string> contentUrl;
    std::optional<std::string> contentUrlExpiresAt;
    std::optional<std::string> createdDateTime;
};

}  // namespace Scripts::NPC
