#pragma once
// One turn of a conversation as the language model sees it: who speaks ("system", "user" or
// "assistant") and what was said.
#include <string>

namespace platform::llm {

struct ChatTurn {
    std::string role;
    std::string content;
};

}  // namespace platform::llm
