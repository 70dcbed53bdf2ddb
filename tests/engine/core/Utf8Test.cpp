/*
 * Checks UTF-8 reading, decoding, splitting, tail cutting, encoding and offset counting against
 * tables of well-formed and broken byte sequences. Read is tested first and gives the length of a
 * broken part. Decode and NextPart then differ on purpose in how they use such a part: one
 * replacement for each byte, or one for the whole part. The remaining tests cover text that
 * arrives in pieces, values that are not characters, and positions counted in characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/Utf8.h"

namespace {

using engine::Utf8;

// For a broken sequence, length covers the bytes that could still have begun a character. E4 B8
// cut short gives 2, because a third byte could complete it; ED A0 80 gives 1, because A0 can
// never follow ED.
struct ReadCase {
    const char* what;
    std::string_view bytes;
    bool valid;
    char32_t codePoint;  // when valid
    std::size_t length;  // the sequence, or the maximal part an ill-formed one replaces
};

// The boundaries of each sequence length and every way a sequence can be ill formed.
const ReadCase kReadCases[] = {
    {"ASCII", "A", true, U'A', 1},
    {"smallest two-byte", "\xC2\x80", true, 0x80, 2},
    {"two-byte", "\xC3\xA9", true, 0xE9, 2},
    {"largest two-byte", "\xDF\xBF", true, 0x7FF, 2},
    {"smallest three-byte", "\xE0\xA0\x80", true, 0x800, 3},
    {"three-byte", "\xE4\xB8\xAD", true, 0x4E2D, 3},
    {"just below the surrogates", "\xED\x9F\xBF", true, 0xD7FF, 3},
    {"just above the surrogates", "\xEE\x80\x80", true, 0xE000, 3},
    {"U+2028", "\xE2\x80\xA8", true, 0x2028, 3},
    {"U+FFFF", "\xEF\xBF\xBF", true, 0xFFFF, 3},
    {"smallest four-byte", "\xF0\x90\x80\x80", true, 0x10000, 4},
    {"four-byte", "\xF0\x9F\x98\x80", true, 0x1F600, 4},
    {"largest code point", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
    {"only the first sequence is read", "\xC3\xA9z", true, 0xE9, 2},

    {"stray continuation", "\x80", false, 0, 1},
    {"last continuation value", "\xBF", false, 0, 1},
    {"overlong two-byte C0", "\xC0\xAF", false, 0, 1},
    {"overlong two-byte C1", "\xC1\xBF", false, 0, 1},
    {"overlong three-byte", "\xE0\x80\xAF", false, 0, 1},
    {"overlong three-byte, top", "\xE0\x9F\xBF", false, 0, 1},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", false, 0, 1},
    {"high surrogate", "\xED\xA0\x80", false, 0, 1},
    {"low surrogate", "\xED\xBF\xBF", false, 0, 1},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false, 0, 1},
    {"lead F5", "\xF5\x80\x80\x80", false, 0, 1},
    {"lead FF", "\xFF", false, 0, 1},
    {"two-byte cut after its lead", "\xC3", false, 0, 1},
    {"three-byte cut after two", "\xE4\xB8", false, 0, 2},
    {"four-byte cut after three", "\xF0\x9F\x98", false, 0, 3},
    {"ASCII where a continuation belongs", "\xE4x\xAD", false, 0, 1},
    {"ASCII as the last byte", "\xF0\x9F\x98x", false, 0, 3},
    {"a new lead inside", "\xE4\xB8\xC3\xA9", false, 0, 2},
};

TEST(Utf8Read, WellFormedSequencesAndTheMaximalPartOfIllFormedOnes) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        const Utf8::Sequence s = Utf8::Read(c.bytes, 0);
        EXPECT_EQ(s.valid, c.valid);
        EXPECT_EQ(s.length, c.length);
        // A broken sequence must report the replacement character; the 0 in its row is only a
        // filler.
        EXPECT_EQ(s.codePoint, c.valid ? c.codePoint : Utf8::Replacement);
    }
}

TEST(Utf8Read, ReadsAtAnOffsetAndStopsAtTheEndOfTheView) {
    const std::string text = "ab\xE4\xB8\xAD";
    // Offset 2 skips "ab" and lands on the lead byte E4.
    const Utf8::Sequence s = Utf8::Read(text, 2);
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.codePoint, 0x4E2Du);
    // A view that ends inside a sequence reads it as cut, whatever the bytes beyond hold.
    const Utf8::Sequence cut = Utf8::Read(std::string_view(text).substr(0, 4), 2);
    // The view ends after E4 B8. The byte AD still follows in the string's memory, but reading it
    // would wrongly make the sequence whole.
    EXPECT_FALSE(cut.valid);
    EXPECT_EQ(cut.length, 2u);
}

// Used by the next two tests, whose tables share several inputs but expect different characters
// for the broken ones.
struct DecodeCase {
    const char* what;
    std::string_view bytes;
    std::u32string chars;
};

// Decoding for display replaces each byte of an ill-formed sequence on its own, so a caret
// steps over every byte of it and nothing is silently joined.
TEST(Utf8Decode, EachByteOfAnIllFormedSequenceBecomesOneReplacement) {
    constexpr char32_t R = Utf8::Replacement;
    // F0 9F 98 after "x" gives three replacements here, one per byte, whereas NextPart gives one
    // for the same bytes.
    const DecodeCase cases[] = {
        {"mixed lengths", "a\xC3\xA9\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80", {U'a', 0xE9, 0x416, 0x4E2D, 0x1F600}},
        {"cut at the end", "x\xF0\x9F\x98", {U'x', R, R, R}},
        {"cut by ASCII", "\xE4\xB8z", {R, R, U'z'}},
        {"overlong", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80!", {R, R, R, U'!'}},
        {"past the range", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"empty", "", {}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8::Decode(c.bytes), c.chars);
        // Length must agree with Decode on broken text too. In the first row 1 + 2 + 2 + 3 + 4 =
        // 12 bytes make 5 characters.
        EXPECT_EQ(Utf8::Length(c.bytes), c.chars.size());
    }
}

// Splitting text into the characters a player sees (typing it out, trimming it) takes each
// maximal ill-formed part as one replacement, and never lets it swallow the well-formed
// character after it.
TEST(Utf8NextPart, EachMaximalIllFormedPartBecomesOneReplacement) {
    constexpr char32_t R = Utf8::Replacement;
    // E4 B8 before "z" is one part and gives one replacement. E0 80 A0 gives three, because 80
    // cannot follow E0 and so each byte is a part of its own.
    const DecodeCase cases[] = {
        {"mixed lengths", "a\xC3\xA9\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80", {U'a', 0xE9, 0x416, 0x4E2D, 0x1F600}},
        {"cut at the end", "x\xF0\x9F\x98", {U'x', R}},
        {"cut by ASCII", "\xE4\xB8z", {R, U'z'}},
        {"cut by a new lead", "\xE4\xB8\xC3\xA9", {R, 0xE9}},
        {"two stray continuations", "\x80\xBF", {R, R}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong space, three bytes", "\xE0\x80\xA0", {R, R, R}},
        {"surrogate", "\xED\xA0\x80!", {R, R, R, U'!'}},
        {"past the range", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"no lead at all", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
        {"a lead and nothing after it", "\xC3", {R}},
        {"empty", "", {}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::u32string got;
        size_t pos = 0;
        while (pos < c.bytes.size()) {
            const size_t before = pos;
            got.push_back(Utf8::NextPart(c.bytes, pos));
            // NextPart moves pos itself. If it ever failed to advance, this loop would not end, so
            // the test stops at once instead of only noting the failure.
            ASSERT_GT(pos, before);
            ASSERT_LE(pos, c.bytes.size());
        }
        EXPECT_EQ(got, c.chars);
    }
}

// A streamed text holds back only what more bytes could still make one character.
TEST(Utf8CutTail, OnlyAWellFormedStartCutByTheEndIsHeldBack) {
    const struct {
        const char* what;
        std::string_view text;
        // How many bytes at the end to keep until more arrive. F0 9F 98 holds 3, as one more byte
        // could complete it; E0 80 holds 0, as no further byte could.
        std::size_t held;
    } cases[] = {
        {"whole", "caf\xC3\xA9", 0},
        {"empty", "", 0},
        {"a two-byte lead", "caf\xC3", 1},
        {"three of four bytes", "ok\xF0\x9F\x98", 3},
        {"two of three bytes", "ok\xE2\x82", 2},
        {"a lone continuation", "ok\x80", 0},
        {"no lead at all", "ok\xF5", 0},
        {"an overlong lead", "ok\xC0", 0},
        {"an overlong start", "ok\xE0\x80", 0},
        {"a surrogate start", "ok\xED\xA0", 0},
        {"past U+10FFFF", "ok\xF4\x90", 0},
        {"a whole character after a broken one", "\xE2\x82ok", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8::CutTail(c.text), c.held) << c.what;
}

TEST(Utf8Encode, WritesEachLengthAndReplacesWhatIsNoCharacter) {
    const struct {
        char32_t codePoint;
        std::string_view bytes;
    } cases[] = {
        {U'A', "A"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        // The leading "<" shows that Append adds to the string and keeps what was there.
        std::string out = "<";
        Utf8::Append(out, c.codePoint);
        // Surrogates and values above 10FFFF come out as EF BF BD, the encoding of the replacement
        // character U+FFFD.
        EXPECT_EQ(out, "<" + std::string(c.bytes));
    }
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";
    // The round trip holds because this text is well formed; a broken byte would come back as the
    // three bytes of a replacement.
    EXPECT_EQ(Utf8::Encode(Utf8::Decode(text)), text);
}

TEST(Utf8ByteOffset, CountsCharactersAndStopsAtTheEnd) {
    // Characters start at bytes 0, 1, 3, 6 and 7, and the text is 8 bytes long. Skipping 2
    // characters therefore gives 3, and skipping 3 gives 6.
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\x80z";
    EXPECT_EQ(Utf8::ByteOffset(text, 0), 0u);
    EXPECT_EQ(Utf8::ByteOffset(text, 2), 3u);
    EXPECT_EQ(Utf8::ByteOffset(text, 3), 6u);
    EXPECT_EQ(Utf8::ByteOffset(text, 4), 7u) << "a stray byte is one character";
    // A count past the last character gives the size of the text, not an offset outside it.
    EXPECT_EQ(Utf8::ByteOffset(text, 99), text.size());
}

}  // namespace
