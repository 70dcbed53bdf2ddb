#pragma once
// The standard Base64 alphabet (RFC 4648, with padding) for binary data kept inside text, such as
// pictures stored in JSON. Decoding is strict: a text that is not exactly Base64 gives nothing
// rather than some of the bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // Accepts the padded form only (length a multiple of four, '=' only at the end) and leaves
    // out no character: spaces, line breaks and the URL-safe letters are refused.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace engine
