/*
 * Decodes and encodes UTF-8 around one strict reader, Read, which judges the sequence at an offset
 * without moving it. Next and NextPart differ only in how far they step over an ill-formed
 * sequence. Decode, Length and ByteOffset all walk with Next, so their character indexes agree
 * with one another but can differ from a NextPart walk over malformed text. Nothing is kept
 * between calls; the caller holds the position.
 */
#include "engine/core/Utf8.h"

namespace engine {

Utf8::Sequence Utf8::Read(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The second byte's range is narrower after four leads; every later byte is 80..BF.
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) secondLow = 0xA0;   // overlong forms
        if (lead == 0xED) secondHigh = 0x9F;  // UTF-16 surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) secondLow = 0x90;   // overlong forms
        if (lead == 0xF4) secondHigh = 0x8F;  // beyond U+10FFFF
    } else {
        // A continuation byte, an overlong two-byte lead (C0, C1) or no lead at all (F5..FF).
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        // Here k is the number of bytes accepted so far, so the reported length leaves out the
        // byte that failed. E4 41 gives length 1, and the 41 can still be read as "A".
        if (pos + k >= text.size()) return {Replacement, k, false};
        const auto byte = static_cast<unsigned char>(text[pos + k]);
        const unsigned char low = k == 1 ? secondLow : 0x80;
        const unsigned char high = k == 1 ? secondHigh : 0xBF;
        if (byte < low || byte > high) return {Replacement, k, false};
        // Each later byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return {codePoint, length, true};
}

char32_t Utf8::Next(std::string_view text, std::size_t& pos) {
    const Sequence sequence = Read(text, pos);
    if (!sequence.valid) {
        // Steps one byte even when sequence.length is 2, so E4 B8 at the end of the text yields
        // two Replacements.
        ++pos;
        return Replacement;
    }
    pos += sequence.length;
    return sequence.codePoint;
}

char32_t Utf8::NextPart(std::string_view text, std::size_t& pos) {
    const Sequence sequence = Read(text, pos);
    pos += sequence.length;
    return sequence.valid ? sequence.codePoint : Replacement;
}

std::size_t Utf8::CutTail(std::string_view text) {
    // Three bytes are enough, since the longest sequence has four and a cut one lacks at least its
    // last.
    const std::size_t lookBack = text.size() < 3 ? text.size() : 3;
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const std::size_t pos = text.size() - back;
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x80 && byte <= 0xBF) continue;  // a continuation byte: its lead is further back
        if (byte < 0xC2 || byte > 0xF4) return 0;    // ASCII, or no lead at all
        // For a text ending in F0 9F 98, Read stops at the end with length 3, equal to back, so 3
        // is returned. For E0 80 it rejects the 80 with length 1 against back 2, giving 0.
        const Sequence sequence = Read(text, pos);
        // Cut short exactly when every byte after the lead fits and the text ends first.
        return !sequence.valid && sequence.length == back ? back : 0;
    }
    return 0;
}

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    // Next consumes at least one byte per code point, so the byte count is an upper bound.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) out.push_back(Next(text, pos));
    return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
    // Must precede the size tests, or a surrogate would be written by the three-byte branch.
    // Replacement itself comes out as EF BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = Replacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) Append(out, cp);
    return out;
}

std::size_t Utf8::Length(std::string_view text) {
    std::size_t pos = 0;
    std::size_t count = 0;
    while (pos < text.size()) {
        Next(text, pos);
        ++count;
    }
    return count;
}

std::size_t Utf8::ByteOffset(std::string_view text, std::size_t charIndex) {
    std::size_t pos = 0;
    // Walks from the start on each call, so the cost grows with charIndex.
    for (std::size_t i = 0; i < charIndex && pos < text.size(); ++i) Next(text, pos);
    return pos;
}

}  // namespace engine
