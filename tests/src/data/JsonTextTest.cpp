/*
 * Pins down the exact text JsonText appends for floats and strings. Each float also travels
 * through a whole UserDataJson write and read, so the written form is tested together with the
 * reader that must restore it. Strings are checked in the writing direction only, including the
 * repair of broken UTF-8.
 */
#include "src/data/JsonText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "src/data/UserDataJson.h"

namespace {

using Scripts::Data::JsonText;

struct FloatCase {
    float value;
    const char* text;
};

// Both precisions (7 digits when they read back, 9 otherwise) and both notations.
const FloatCase floatCases[] = {
    {0.0f, "0.0"},
    {-0.0f, "-0.0"},
    {1.0f, "1.0"},
    {-3.0f, "-3.0"},
    {0.5f, "0.5"},
    {0.1f, "0.1"},
    {1.1f, "1.1"},
    {-2.5f, "-2.5"},
    {100.0f, "100.0"},
    {1.0f / 3.0f, "0.333333343"},
    {3.14159274f, "3.14159274"},
    {123456.7f, "123456.7"},
    {1234567.0f, "1234567.0"},
    {9999999.0f, "9999999.0"},
    {1e7f, "1E+07"},
    {16777216.0f, "16777216.0"},
    {12345678.0f, "12345678.0"},
    {123456789.0f, "123456792.0"},
    {1e9f, "1E+09"},
    {1.5e-5f, "1.5E-05"},
    {-1.5e-5f, "-1.5E-05"},
    {1e-5f, "1E-05"},
    {1e-4f, "0.0001"},
    {0.000123f, "0.000123"},
    {1e38f, "1E+38"},
    {FLT_MAX, "3.40282347E+38"},
    {-FLT_MAX, "-3.40282347E+38"},
    {FLT_MIN, "1.17549435E-38"},
    {std::nextafter(FLT_MIN, 0.0f), "1.17549421E-38"},
    {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
    {std::numeric_limits<float>::infinity(), "\"Infinity\""},
    {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
};

// One third needs nine digits because 0.3333333 reads back as a neighbouring float. The digit
// count also decides the notation: 1e7 fits seven digits and turns to an exponent, while 16777216
// needs nine and stays plain. NaN and the infinities are quoted because JSON has no numbers for
// them.
TEST(JsonTextFloat, WritesTheGeneralFormAndReadsBackToTheSameBits) {
    for (const FloatCase& c : floatCases) {
        std::string text;
        JsonText::AppendFloat(text, c.value);
        EXPECT_EQ(text, c.text) << "for bits " << std::bit_cast<std::uint32_t>(c.value);

        Scripts::Data::UserData data;
        data.charactersPos.emplace().push_back(Scripts::Data::CharacterPosition{0, c.value, 0.0f, 0.0f});
        // A read error becomes an empty optional here, so the assertion below catches it as well.
        const auto read = Scripts::Data::UserDataJson::Read(Scripts::Data::UserDataJson::Write(data)).ValueOr(std::nullopt);
        ASSERT_TRUE(read.has_value()) << c.text;
        const float back = (*read->charactersPos)[0]->x;
        // NaN is unequal even to itself, and its exact bits are not required to survive.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(back)) << c.text;
        } else {
            // Comparing bits tells -0.0 from 0.0, which == would call equal.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(c.value)) << c.text;
        }
    }
}

struct StringCase {
    const char* name;
    // A std::string, not a char pointer, because one row contains a zero byte; that row passes its
    // length explicitly for the same reason.
    std::string text;
    std::string json;
};

// A sequence that starts well and breaks off becomes one replacement character, and the byte that
// broke it is kept, like the "(" here. Bytes that cannot form a valid start are replaced one by
// one, so an encoded surrogate gives three. Some literals are split because a hex escape would
// swallow a following "b" as another digit.
const StringCase stringCases[] = {
    {"plain", "Mia", "\"Mia\""},
    {"empty", "", "\"\""},
    {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"short escapes", "\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
    {"other controls", std::string("\x00\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
    {"delete and slash stay", "\x7f/", "\"\x7f/\""},
    {"line separators", "\xc2\x85|\xe2\x80\xa8|\xe2\x80\xa9", "\"\\u0085|\\u2028|\\u2029\""},
    {"non-Latin and emoji stay", "\xc3\xa9\xe6\x97\xa5\xe6\x9c\xac\xf0\x9f\x98\x80",
     "\"\xc3\xa9\xe6\x97\xa5\xe6\x9c\xac\xf0\x9f\x98\x80\""},
    {"stray byte", "a\xff" "b", "\"a\xef\xbf\xbd" "b\""},
    {"cut sequence is one replacement", "a\xe2\x80(", "\"a\xef\xbf\xbd(\""},
    {"cut at the end", "a\xf0\x9f\x98", "\"a\xef\xbf\xbd\""},
    {"overlong form", "\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
    {"encoded surrogate", "\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
};

TEST(JsonTextString, EscapesExactlyTheListedCharactersAndRepairsBrokenUtf8) {
    for (const StringCase& c : stringCases) {
        std::string json;
        JsonText::AppendString(json, c.text);
        EXPECT_EQ(json, c.json) << c.name;
    }
}

}  // namespace
