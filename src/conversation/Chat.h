#pragma once
// One entry of a character's dialogue history as the completion prompt carries it: who spoke
// ("Human" for the player, "AI" for the character) and what was said.
#include <string>
#include <utility>

namespace Scripts::NPC {

class Chat {
public:
    Chat() = default;
    Chat(std::string _role, std::string _content) : role(std::move(_role)), content(std::move(_content)) {}

    std::string role;
    std::string content;
};

}  // namespace Scripts::NPC
