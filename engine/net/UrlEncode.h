#pragma once
// Percent-encoding for query parameters and form bodies: every byte but the unreserved letters,
// digits and "-_.~" becomes %XX, so a value can never end or extend the parameter it sits in.
#include <string>
#include <string_view>

namespace engine {

std::string UrlEncode(std::string_view text);

}  // namespace engine
