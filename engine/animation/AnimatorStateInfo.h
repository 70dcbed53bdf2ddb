#pragma once
// A snapshot of the state one animator layer is playing: its name hashes, how far it has played
// (normalised: 1 is one full length, looping states count on past it) and its length and speed.
// A layer index the animator does not have gives an empty snapshot that matches no name.
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
    int fullPathHash = 0;   // hash of "Layer.State"
    int shortNameHash = 0;  // hash of "State"
    int tagHash = 0;
    float normalizedTime = 0;
    float length = 0;
    float speed = 0;
    bool loop = false;

    // Takes a state name or a "Layer.State" path.
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

}  // namespace engine
