#include "engine/core/OutsideJson.h"

namespace engine {

std::string OutsideJson::Refusal(std::string_view text) {
    // For any text the parser takes, string bounds are exact here: outside a string a quote opens
    // one, inside it a backslash takes the next byte and a quote closes it.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') return "holds a NUL byte";
        if (inString) {
            if (c == '\\') {
                if (++i < text.size() && text[i] == '\0') return "holds a NUL byte";
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > kMaxDepth) return "nests deeper than " + std::to_string(kMaxDepth) + " levels";
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return {};
}

Result<nlohmann::json> OutsideJson::Parse(std::string_view text) {
    if (std::string why = Refusal(text); !why.empty()) return Fail(ErrorKind::Invalid, std::move(why));
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) return Fail(ErrorKind::Invalid, "is not JSON");
    return value;
}

}  // namespace engine
