#pragma once
// Percent-encoding of one segment of a web address, for names the cloud services take in a path
// or a query: everything but letters, digits and "-._~" is escaped, the slash included.
#include <string>
#include <string_view>

namespace platform::cloud {

class UrlPath {
public:
    static std::string Segment(std::string_view text);
};

}  // namespace platform::cloud
