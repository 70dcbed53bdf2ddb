#pragma once
// The token counts a completion answer reports. Read and kept, not used by the game.
#include <cstdint>

namespace Scripts::NPC {

struct Usage {
    std::int32_t prompt_tokens = 0;
    std::int32_t completion_tokens = 0;
    std::int32_t total_tokens = 0;
};

}  // namespace Scripts::NPC
