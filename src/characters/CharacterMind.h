#pragma once
// What a character's conversation behaviour (src/conversation, above this folder) takes from the
// character's record when the record is loaded: its name and description. The model reaches the
// behaviour it points at (PlayerCustomize::npc) through this.
#include <string>

namespace Scripts::Player {

class CharacterMind {
public:
    virtual void SetupNPC(const std::string& name, const std::string& description) = 0;

protected:
    ~CharacterMind() = default;
};

}  // namespace Scripts::Player
