#pragma once
// What the game asks of an advertising network when it loads a video: the targeting keywords
// added to the request. Plain data, copied into the request.
#include <string>
#include <vector>

namespace platform::ads {

struct AdRequest {
    std::vector<std::string> keywords;
};

}  // namespace platform::ads
