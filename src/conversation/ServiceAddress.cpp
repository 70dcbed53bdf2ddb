/*
 * Decides whether an address may receive the key and builds the pieces of request addresses.
 * Refusal looks at the scheme first: https passes at once, and plain http passes only if the host
 * cut out of the address is this machine. That host test works on the text alone and looks up no
 * names. An empty string from Refusal means accepted.
 */
#include "src/conversation/ServiceAddress.h"

#include <cctype>

namespace Scripts::NPC {

namespace {
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

bool ServiceAddress::IsLoopbackHost(std::string_view host) {
    const std::string h = Lower(host);
    // The IPv6 form is compared with its brackets because Refusal leaves them on the host.
    if (h == "localhost" || h == "[::1]") return true;
    if (!h.starts_with("127.")) return false;
    // Four dotted decimal parts, each 0..255.
    int parts = 0;
    size_t i = 0;
    // `<=` lets a trailing dot produce one more, empty part, which is refused. After the last part
    // `i` is the size plus 1, which ends the loop.
    while (i <= h.size()) {
        size_t j = h.find('.', i);
        if (j == std::string::npos) j = h.size();
        const std::string_view part(h.data() + i, j - i);
        // At most three digits also keeps `value` below 1000, so it cannot overflow.
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
        ++parts;
        i = j + 1;
    }
    return parts == 4;
}

std::string ServiceAddress::Refusal(std::string_view url) {
    const std::string lower = Lower(url.substr(0, 8));
    if (lower.starts_with("https://")) return {};
    if (!lower.starts_with("http://")) return "\"" + std::string(url) + "\" is not an http:// or https:// address";
    std::string_view authority = url.substr(7);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Whatever precedes the last "@" is user information, not the host. For "localhost@other" the
    // host tested must be "other", or the key would go there in the clear.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (host.starts_with("[")) {
        // Without a closing bracket, find gives npos and adding 1 wraps to 0. The host is then
        // empty and the address is refused.
        host = host.substr(0, host.find(']') + 1);
    } else if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (IsLoopbackHost(host)) return {};
    return "plain http:// would carry the key in the clear to " + std::string(host) +
           "; use https://, or http:// only to this machine (127.0.0.1, localhost)";
}

std::string ServiceAddress::WithSlash(std::string base) {
    if (base.empty() || base.back() != '/') base += '/';
    return base;
}

std::string ServiceAddress::PathSegment(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    // "." and ".." would be read as steps through the path, not as a name.
    if (text == ".") return "%2E";
    if (text == "..") return "%2E%2E";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            // The high four bits, then the low four: a space (0x20) becomes "%20", and "/" becomes
            // "%2F", so it cannot split the path. Letters beyond ASCII are encoded byte by byte.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace Scripts::NPC
