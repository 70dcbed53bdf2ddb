#pragma once
// The one UTF-8 reader and writer of the engine and the game: labels and text fields, the save
// writer and the save reader all agree through it on what is well formed (no overlong forms, no
// UTF-16 surrogates, nothing past U+10FFFF). Each caller chooses what an ill-formed sequence
// becomes: a replacement per byte, a replacement per maximal part, or a refusal.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
public:
    static constexpr char32_t Replacement = 0xFFFD;

    // One sequence read at a byte offset. For an ill-formed sequence, length is its maximal part:
    // the longest start of a well-formed sequence there, at least one byte, which is what one
    // Replacement stands for in the usual practice of converters.
    struct Sequence {
        char32_t codePoint = Replacement;
        std::size_t length = 1;
        bool valid = false;
    };

    // Reads the sequence starting at byte pos, which must be inside the text.
    static Sequence Read(std::string_view text, std::size_t pos);
    // Decodes the code point starting at byte `pos` and moves `pos` past it. A malformed or
    // truncated sequence yields Replacement and consumes one byte.
    static char32_t Next(std::string_view text, std::size_t& pos);
    // As Next, but an ill-formed sequence yields one Replacement for its whole maximal part, so
    // "\xE4\xB8" cut short is one character, never two, and the byte after it starts afresh.
    // This is the rule wherever the text is split into characters for the player to see.
    static char32_t NextPart(std::string_view text, std::size_t& pos);
    static std::u32string Decode(std::string_view text);
    // The bytes at the end of text that begin a well-formed sequence the end cuts short, which
    // more text could still complete (a streamed reply holds them back); 0 when the text ends
    // whole or with bytes that nothing could make well formed.
    static std::size_t CutTail(std::string_view text);
    // Surrogates and values past U+10FFFF are written as Replacement.
    static void Append(std::string& out, char32_t codePoint);
    static std::string Encode(std::u32string_view text);
    // Number of code points (each malformed byte counts as one).
    static std::size_t Length(std::string_view text);
    // Byte offset of the code point with the given index (text.size() when past the end).
    static std::size_t ByteOffset(std::string_view text, std::size_t charIndex);
};

}  // namespace engine
