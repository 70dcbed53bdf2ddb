#pragma once
// Checks and builds the addresses the client sends its key to. A key may only travel over
// HTTPS, or over plain HTTP to this machine (a local model server, a test server): anything else
// is refused before a byte is sent.
#include <string>
#include <string_view>

namespace Scripts::NPC {

class ServiceAddress {
public:
    // Empty when a key may be sent to the address; otherwise the reason, for the log.
    static std::string Refusal(std::string_view url);
    // True for localhost, 127.0.0.0/8 and [::1].
    static bool IsLoopbackHost(std::string_view host);
    // The base with one "/" at its end.
    static std::string WithSlash(std::string base);
    // The text as one path segment: everything but letters, digits and "-._~" percent-encoded.
    static std::string PathSegment(std::string_view text);
};

}  // namespace Scripts::NPC
