/*
 * Escapes byte by byte, so a multi-byte UTF-8 character becomes several %XX groups.
 */
#include "engine/net/UrlEncode.h"

#include <cctype>
#include <cstdio>

namespace engine {

std::string UrlEncode(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for "%20", as a space becomes, and the closing null.
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

}  // namespace engine
