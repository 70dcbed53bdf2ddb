#pragma once
// One animation a character's emote list knows: the animator layer to look at and the state's
// name there. Plain data, kept in PlayerEmo's list.
#include <string>

namespace Scripts::Player {

struct AnimState {
    int stateIndex = 1;
    std::string stateName;
};

}  // namespace Scripts::Player
