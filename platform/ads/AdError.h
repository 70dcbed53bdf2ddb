#pragma once
// Why an advertising call failed (a video did not load, or could not be put on screen), in the
// words of the provider that failed.
#include <string>

namespace platform::ads {

struct AdError {
    std::string message;
};

}  // namespace platform::ads
