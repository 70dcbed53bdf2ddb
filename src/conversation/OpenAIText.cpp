/*
 * Builds the prompt text that goes out and cuts the character's line out of the text that comes
 * back. FitHistory chooses the entries to keep by adding up the bytes Prompt writes, so a change
 * to the format in one must be made in the other. ReplyBody finds where the reply starts and
 * stops, and Reply trims its result. No function keeps state between calls; a returned view points
 * into the caller's text, which must outlive it.
 */
#include "src/conversation/OpenAIText.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/core/Utf8.h"

namespace Scripts::NPC {

namespace {

// The range ends at U+200A, so a zero-width space (U+200B) counts as text and is kept.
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

// Decodes forward once, noting the start of the first part that is not white space and the end of
// the latest one. For " a b " that gives 1 and 4, hence "a b"; white space alone leaves begin at
// the size and end at 0, hence an empty view.
std::string_view OpenAIText::Trim(std::string_view text) {
    size_t begin = text.size();
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        // An ill-formed part is never white space, whatever its bits would spell.
        if (!IsWhiteSpace(engine::Utf8::NextPart(text, i))) {
            if (begin == text.size()) begin = at;
            end = i;
        }
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

namespace {

constexpr std::string_view kLabels[] = {"Human:", "AI:"};

std::string_view SkipBlanks(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r')) line.remove_prefix(1);
    return line;
}

bool StartsWithLabel(std::string_view line) {
    for (std::string_view label : kLabels)
        if (line.starts_with(label)) return true;
    return false;
}

// A line that is still short enough to become a label once more text comes.
bool CouldBecomeLabel(std::string_view line) {
    // An empty line passes too, being a prefix of both labels, so a line feed that has just
    // arrived is held back as well.
    for (std::string_view label : kLabels)
        if (line.size() < label.size() && label.starts_with(line)) return true;
    return false;
}

}  // namespace

std::string_view OpenAIText::ReplyBody(std::string_view text, bool final, bool* ended) {
    if (ended) *ended = false;
    // White space and one "AI:" label off the front.
    std::string_view body = text;
    {
        const std::string_view trimmed = Trim(body);
        // An empty result of Trim does not point into `body`, so the pointer difference is taken
        // only when something is left.
        body.remove_prefix(trimmed.empty() ? body.size() : static_cast<size_t>(trimmed.data() - body.data()));
    }
    if (!final && CouldBecomeLabel(body)) return {};
    if (body.starts_with("AI:")) body.remove_prefix(3);
    if (body.starts_with("Human:")) {
        // The model answered as the player: nothing of it is the character's.
        if (ended) *ended = true;
        return {};
    }
    // The first later line that is a label ends the reply.
    for (size_t newline = body.find('\n'); newline != std::string_view::npos; newline = body.find('\n', newline + 1)) {
        const std::string_view rest = body.substr(newline + 1);
        const std::string_view line = SkipBlanks(rest.substr(0, rest.find('\n')));
        if (StartsWithLabel(line)) {
            if (ended) *ended = true;
            return body.substr(0, newline);
        }
        // Only the last line can still grow: "Hi\nHu" gives "Hi" for now, and once it has become
        // "Hi\nHug me" the whole text is returned.
        if (!final && rest.find('\n') == std::string_view::npos && CouldBecomeLabel(line)) return body.substr(0, newline);
    }
    return body;
}

std::string OpenAIText::Reply(std::string_view text) { return std::string(Trim(ReplyBody(text, true))); }

std::vector<Chat> OpenAIText::FitHistory(std::string_view systemDescription, const std::vector<Chat>& messages,
                                         size_t maxBytes) {
    // One byte for the line feed after the description; the 3 per entry are its line feed, colon
    // and space.
    size_t size = systemDescription.size() + 1;
    for (const Chat& chat : messages) size += 3 + chat.role.size() + chat.content.size();
    size_t first = 0;
    // With a size of 41, entries of 10 bytes each and a limit of 30, two entries go (31, then 21).
    // Writing `first + 1` also keeps an empty list from wrapping below zero. The result can still
    // exceed the limit when the description and newest entry alone do.
    while (size > maxBytes && first + 1 < messages.size()) {
        size -= 3 + messages[first].role.size() + messages[first].content.size();
        ++first;
    }
    return {messages.begin() + static_cast<std::ptrdiff_t>(first), messages.end()};
}

std::string_view OpenAIText::CapUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte left out. For "aé" cut to 2 bytes it is the second byte of "é",
    // so end steps back to 1 and "a" remains.
    size_t end = maxBytes;
    // Back over continuation bytes to the start of the sequence that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string OpenAIText::Seconds(float seconds) {
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::general, 7);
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
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Stopping here keeps the 64-bit value from overflowing on long input. One above the
        // maximum is let through so that "-2147483648" parses; without the minus sign the range
        // check below rejects it.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace Scripts::NPC
