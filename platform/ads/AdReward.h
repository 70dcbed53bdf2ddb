#pragma once
// What a rewarded video reports when the player has watched it long enough: the reward type and
// amount set up for the ad unit by the advertising network. The game reads neither; it grants its
// own fixed reward.
#include <string>

namespace platform::ads {

struct AdReward {
    std::string type;
    double amount = 0;
};

}  // namespace platform::ads
