/*
 * Copies unreserved characters and turns each other byte into a percent sign and two hex digits,
 * so a multi-byte UTF-8 character becomes several escapes.
 */
#include "platform/cloud/UrlPath.h"

namespace platform::cloud {

std::string UrlPath::Segment(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The slash, 0x2F, splits into 2 and 15, giving "%2F".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace platform::cloud
