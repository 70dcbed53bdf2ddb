/*
 * Tests colour parsing, formatting, conversion to bytes and HSV, and arithmetic. Colours hold
 * float channels where 1 is full intensity, and the byte form maps 255 to 1, so most cases turn on
 * how values round and clamp between the two. Parsing and formatting are also tested as a pair,
 * since text written from a colour must read back to the same bytes. Expected colours are often
 * built from bytes and compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/math/Color.h"

using engine::Color;
using engine::Color32;

namespace {

// Each failure prints both colours in full, so one wrong channel can be read in context.
void ExpectNear(const Color& actual, const Color& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << actual << " vs " << expected;
}

// Builds the expected colour through the byte type, which divides by 255. A fault in that
// conversion would affect the parsing tests too.
Color FromBytes(int r, int g, int b, int a = 255) {
    return Color(Color32(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)));
}

TEST(ColorTest, ParsesHtmlForms) {
    // In the short forms each digit is doubled: "#F80" means FF 88 00, so green is 136 and not
    // 128, and the c in "#f80c" gives an alpha of 0xCC, or 204. Forms without alpha digits, and
    // names, are opaque.
    const std::pair<const char*, Color> cases[] = {
        {"#FF8000", FromBytes(255, 128, 0)},
        {"#ff8000", FromBytes(255, 128, 0)},
        {"#fF80aB", FromBytes(255, 128, 171)},
        {"#F80", FromBytes(255, 136, 0)},
        {"#f80c", FromBytes(255, 136, 0, 204)},
        {"#11223344", FromBytes(0x11, 0x22, 0x33, 0x44)},
        {"#000000", Color::black},
        {"red", Color::red},
        {"RED", Color::red},
        {"darkblue", FromBytes(0, 0, 0xA0)},
        {"lightblue", FromBytes(0xAD, 0xD8, 0xE6)},
        {"purple", FromBytes(0x80, 0, 0x80)},
        {"yellow", FromBytes(255, 255, 0)},
        {"lime", FromBytes(0, 255, 0)},
        {"green", FromBytes(0, 0x80, 0)},
        {"silver", FromBytes(0xC0, 0xC0, 0xC0)},
        {"grey", FromBytes(0x80, 0x80, 0x80)},
        {"orange", FromBytes(255, 0xA5, 0)},
        {"brown", FromBytes(0xA5, 0x2A, 0x2A)},
        {"maroon", FromBytes(0x80, 0, 0)},
        {"olive", FromBytes(0x80, 0x80, 0)},
        {"navy", FromBytes(0, 0, 0x80)},
        {"teal", FromBytes(0, 0x80, 0x80)},
        {"aqua", Color::cyan},
        {"cyan", Color::cyan},
        {"fuchsia", Color::magenta},
        {"magenta", Color::magenta},
        {"white", Color::white},
        {"black", Color::black},
        {"blue", Color::blue},
    };
    for (const auto& [text, expected] : cases) {
        // Starts from unusual values, alpha included, so a parser that reports success without
        // writing a channel is caught.
        Color parsed(0.1f, 0.2f, 0.3f, 0.4f);
        EXPECT_TRUE(Color::TryParseHtmlString(text, parsed)) << text;
        ExpectNear(parsed, expected);
    }
}

TEST(ColorTest, RejectsMalformedTextAndLeavesTheColourAlone) {
    // After the hash sign 3, 4, 6 or 8 hex digits are accepted; 5, 7 and 9 are refused, as are
    // spaces on either side. The name "gray" is refused although "grey" is known.
    const char* cases[] = {"",          "#",        "FF8000",   "#FF800",  "#FF80000",  "#FF8000000",
                           "#GG0000",   "#12345z",  "# FF8000", "#FF8000 ", " red",     "redd",
                           "gray",      "rgb(1,2,3)", "##FF800", "#-12",    "0xFF8000"};
    for (const char* text : cases) {
        Color color(0.1f, 0.2f, 0.3f, 0.4f);
        EXPECT_FALSE(Color::TryParseHtmlString(text, color)) << '"' << text << '"';
        // A failed parse leaves the caller's colour as it was, so a default can be set beforehand
        // and the result ignored.
        EXPECT_EQ(color, Color(0.1f, 0.2f, 0.3f, 0.4f)) << text;
    }
}

TEST(ColorTest, HtmlStringsAreUpperCaseClampedAndRounded) {
    // Half intensity is 127.5 in bytes and rounds up to 128, hex 80. Truncating would give 7F.
    EXPECT_EQ(Color::ToHtmlStringRGB(Color(1, 0.5f, 0)), "FF8000");
    // Channels outside 0 to 1 are clamped first, so 2 becomes FF and -1 becomes 00 instead of
    // wrapping. The last one is 10 / 255, which needs its leading zero: 0A.
    EXPECT_EQ(Color::ToHtmlStringRGB(Color(2, -1, 0.0392157f)), "FF000A");
    EXPECT_EQ(Color::ToHtmlStringRGB(Color::white), "FFFFFF");
    EXPECT_EQ(engine::ToHtmlStringRGB(Color(0.25f, 0.75f, 0.8f, 0.5f)), "40BFCC");
    EXPECT_EQ(Color::ToHtmlStringRGBA(Color(0, 0, 0, 0.5f)), "00000080");
    // What is written reads back as the same bytes, which is how stored colours round-trip.
    for (const Color& c : {Color(0.12f, 0.34f, 0.56f), Color::yellow, Color::gray}) {
        Color parsed;
        ASSERT_TRUE(Color::TryParseHtmlString("#" + Color::ToHtmlStringRGB(c), parsed));
        // Compared as bytes because the floats differ after the trip: 0.12 is 30.6 in bytes, is
        // written as 31 and reads back as about 0.1216.
        EXPECT_EQ(Color32(parsed), Color32(c));
    }
}

TEST(ColorTest, ByteConversionRoundsAndClamps) {
    EXPECT_EQ(Color32(Color(0.5f, 1.2f, -0.3f, 0.999f)), Color32(128, 255, 0, 255));
    // Values on either side of a rounding step: 0.0019 * 255 is about 0.48 and gives 0, while
    // 0.002 * 255 is 0.51 and gives 1.
    EXPECT_EQ(Color32(Color(0.498f, 0.502f, 0.0019f, 0.002f)), Color32(127, 128, 0, 1));
    ExpectNear(Color(Color32(255, 128, 0, 51)), Color(1, 128 / 255.0f, 0, 0.2f));
    // Runs through all 256 byte values, as converting to float and back must not shift a stored
    // colour by even one step.
    for (int v = 0; v < 256; ++v) {
        Color32 byte(uint8_t(v), uint8_t(255 - v), uint8_t(v / 2), uint8_t(v));
        EXPECT_EQ(Color32(Color(byte)), byte);
    }
}

TEST(ColorTest, HsvRoundTrip) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn, so 30 degrees is 30 / 360. Greys have no hue and black
    // would divide by a zero maximum; both are defined to give hue 0 and saturation 0.
    const Case cases[] = {
        {Color::red, 0, 1, 1},           {Color::green, 1 / 3.0f, 1, 1}, {Color::blue, 2 / 3.0f, 1, 1},
        {Color::white, 0, 0, 1},         {Color::black, 0, 0, 0},        {Color(1, 0.5f, 0), 30 / 360.0f, 1, 1},
        {Color(0.5f, 0.25f, 0.5f), 300 / 360.0f, 0.5f, 0.5f},          {Color::gray, 0, 0, 0.5f},
    };
    for (const Case& c : cases) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb;
        ExpectNear(Color::HSVToRGB(h, s, v), c.rgb);
    }
    for (int i = 0; i <= 20; ++i) {
        // Multiplying by 7 and 13 modulo 20 steps green and blue through the range in different
        // orders, so the channels change rank and the different hue branches are visited.
        Color c(i / 20.0f, (i * 7 % 20) / 20.0f, (i * 13 % 20) / 20.0f);
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_GE(h, 0.0f);
        // Hue stays below 1, because a full turn is the same as 0 and would give red two values.
        EXPECT_LT(h, 1.0f);
        ExpectNear(Color::HSVToRGB(h, s, v), c);
    }
    ExpectNear(Color::HSVToRGB(1.0f, 1, 1), Color::red);  // hue wraps
}

TEST(ColorTest, ArithmeticAndInterpolation) {
    Color a(0.2f, 0.4f, 0.6f, 1);
    Color b(0.6f, 0.2f, 0.2f, 0.5f);
    // Sums and differences are not clamped: alpha reaches 1.5 here and red falls to -0.4 below.
    // Clamping happens on conversion to bytes.
    ExpectNear(a + b, Color(0.8f, 0.6f, 0.8f, 1.5f));
    ExpectNear(a - b, Color(-0.4f, 0.2f, 0.4f, 0.5f));
    ExpectNear(a * b, Color(0.12f, 0.08f, 0.12f, 0.5f));
    ExpectNear(a * 0.5f, 0.5f * a);
    ExpectNear(Color::Lerp(a, b, 0.5f), Color(0.4f, 0.3f, 0.4f, 0.75f));
    // Lerp, by contrast, holds its factor within 0 to 1, so 3 gives the end colour.
    EXPECT_EQ(Color::Lerp(a, b, 3.0f), b);
    EXPECT_EQ(Color::clear.a, 0.0f);
    EXPECT_EQ(Color::grey, Color::gray);
    ExpectNear(Color(0.5f, 0.5f, 0.5f).Linear().Gamma(), Color(0.5f, 0.5f, 0.5f));
}

}  // namespace
