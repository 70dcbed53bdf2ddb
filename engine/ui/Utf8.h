#pragma once
// UTF-8 helpers for labels and text fields: decoding into code points (malformed bytes become
// U+FFFD so nothing is silently lost), encoding back, and counting or stepping by code point so
// that limits and caret moves work on characters, not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
public:
    static constexpr char32_t Replacement = 0xFFFD;

    // Decodes the code point starting at byte `pos` and moves `pos` past it. A malformed or
    // truncated sequence yields Replacement and consumes one byte.
    static char32_t Next(std::string_view text, std::size_t& pos);
    static std::u32string Decode(std::string_view text);
    static void Append(std::string& out, char32_t codePoint);
    static std::string Encode(std::u32string_view text);
    // Number of code points (each malformed byte counts as one).
    static std::size_t Length(std::string_view text);
    // Byte offset of the code point with the given index (text.size() when past the end).
    static std::size_t ByteOffset(std::string_view text, std::size_t charIndex);
};

}  // namespace engine
