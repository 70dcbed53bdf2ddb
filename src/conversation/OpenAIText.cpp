/*
 * Builds the prompt text, cuts the reply line out of a generated text, and converts numbers to and
 * from text. Trimming and measuring both walk UTF-8 through Decode, moving on by the length it
 * reports. That length is at least 1 even for broken bytes, so the walks end on malformed input as
 * well. Nothing here keeps state between calls.
 */
#include "src/conversation/OpenAIText.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace Scripts::NPC {

namespace {

// The code point starting at text[i] and its length in bytes; a byte that starts no valid
// sequence counts as one unit of its own.
char32_t Decode(std::string_view text, size_t i, size_t& length) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    length = 1;
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    // Catches a continuation byte standing alone (0x80 to 0xBF) and a sequence cut off by the end
    // of the text. `length` is still 1, so the caller resumes at the very next byte.
    if (extra == 0 || i + extra >= text.size()) return 0xFFFD;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
    }
    length = static_cast<size_t>(extra) + 1;
    return cp;
}

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const char32_t cp = Decode(text, i, length);
        // Code points from 0x10000 up take a surrogate pair in UTF-16; a broken byte decodes to
        // 0xFFFD and counts as one unit.
        units += cp >= 0x10000 ? 2 : 1;
        i += length;
    }
    return units;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string OpenAIText::Prompt(std::string_view systemDescription, const std::vector<Chat>& messages) {
    std::string prompt(systemDescription);
    prompt += '\n';
    for (const Chat& chat : messages) {
        prompt += '\n';
        prompt += chat.role;
        prompt += ": ";
        prompt += chat.content;
    }
    return prompt;
}

std::string_view OpenAIText::Trim(std::string_view text) {
    // `begin` at the text's size means that nothing visible has been found yet. A text of white
    // space alone leaves it there with `end` at 0, which gives the empty result.
    size_t begin = text.size();
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        if (!IsWhiteSpace(Decode(text, i, length))) {
            if (begin == text.size()) begin = i;
            end = i + length;
        }
        i += length;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

std::string OpenAIText::Reply(std::string_view text) {
    std::string_view reply = text;
    if (text.find(':') != std::string_view::npos) {
        reply = {};
        size_t best = 0;
        size_t start = 0;
        for (;;) {
            const size_t colon = text.find(':', start);
            // The piece after the last colon is measured too. When the text ends with a colon,
            // `start` equals its size, which substr accepts and answers with an empty piece.
            const std::string_view piece = text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
            const size_t length = Utf16Length(piece);
            // Strictly greater keeps the first of equally long pieces. Spaces still count here,
            // since trimming comes last: "Bot: Hello there: ok" has pieces of 3, 12 and 3 units
            // and yields "Hello there".
            if (length > best) {
                best = length;
                reply = piece;
            }
            if (colon == std::string_view::npos) break;
            start = colon + 1;
        }
    }
    return std::string(Trim(reply));
}

std::string OpenAIText::Seconds(float seconds) {
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::general, 7);
    // to_chars writes no terminating zero, so the end of the text has to come from `result.ptr`.
    std::string text(buffer, result.ptr);
    if (const size_t e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return text;
}

std::optional<std::int32_t> OpenAIText::ParseInt32(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A sign with no digits after it is refused here, as is a text of white space alone.
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after every digit keeps a long run of digits from overflowing 64 bits. The one
        // extra value, 2147483648, is let through because it is valid with a minus sign; the check
        // after the loop refuses it without one.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace Scripts::NPC
