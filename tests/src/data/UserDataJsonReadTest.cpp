/*
 * Pins down which texts UserDataJson::Read takes, what record they give and how the rest are
 * refused. Accepting tests mostly go through ReadGood, which also holds Normalize to the text that
 * Read followed by Write gives; refusing tests call Read directly and look at the error. The tests
 * keep three outcomes apart: an error, success without a record, and success with one. Tables of
 * literal documents cover misfits, number spellings and repeated or differently cased names, a
 * seeded random comparison with nlohmann::json covers the grammar, and the last tests hold the
 * bounds on nesting and list length.
 */
#include "src/data/UserDataJson.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <bit>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

using namespace Scripts::Data;
using namespace std::string_literals;

// Reads a document that must be accepted, failing the test on any error. Normalize must write
// what reading then writing gives.
UserData ReadGood(const std::string& text) {
    testing_support::LogCapture log;
    const auto read = UserDataJson::Read(text);
    EXPECT_EQ(log.Errors(), 0) << text;
    // The streamed read.error() is evaluated only when the expectation fails, so a successful
    // result is not asked for an error it does not have.
    EXPECT_TRUE(read) << text << ": " << read.error().text;
    // The result wraps an optional, so there are two ways to have no record: a failed read and a
    // document such as null. ValueOr folds the first into the second, and the next expectation
    // rejects both.
    const std::optional<UserData> data = read.ValueOr(std::nullopt);
    EXPECT_TRUE(data.has_value()) << text;
    std::ostringstream normalized;
    EXPECT_TRUE(UserDataJson::Normalize(text, normalized)) << text;
    // The EXPECT macros do not leave the function, and ASSERT cannot be used in one that returns a
    // value, so a missing record must be guarded against here and below.
    if (data) {
        EXPECT_EQ(normalized.str(), UserDataJson::Write(*data)) << text;
    }
    return data.value_or(UserData{});
}

TEST(UserDataJsonRead, NamesWithSpecialCharactersRoundTrip) {
    // The quote, backslash, newline and tab must be escaped in JSON, while the bytes e2 80 a8 are
    // U+2028, a line separator that JSON allows unescaped within a string.
    const std::string names[] = {
        "Say \"hi\"", "back\\slash", "two\nlines", "tab\there", "para\xe2\x80\xa8graph",
        "\xd0\x90\xd0\xbd\xd1\x8f",        // Cyrillic
        "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89",  // Japanese
        "\xd9\x84\xd9\x8a\xd9\x84\xd9\x89",      // Arabic
    };
    for (const std::string& name : names) {
        UserData data;
        CharacterData character;
        character.name = name;
        character.description = name;
        data.characters.emplace().push_back(std::make_shared<CharacterData>(character));
        const std::string text = UserDataJson::Write(data);
        // Reading builds character objects of its own, so this equality holds only if comparing
        // records looks through the shared pointers at what they point to.
        EXPECT_EQ(ReadGood(text), data) << text;
    }
}

TEST(UserDataJsonRead, NonLatinNamesAreWrittenAsPlainCharacters) {
    UserData data;
    CharacterData character;
    character.name = "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89";
    data.characters.emplace().push_back(std::make_shared<CharacterData>(character));
    EXPECT_NE(UserDataJson::Write(data).find("\"name\":\"\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89\""), std::string::npos);
}

TEST(UserDataJsonRead, UnknownMembersAreDroppedAndUidSurvives) {
    // The unknown members stand at the top, in a character and in an item, and hold a number, an
    // object, a null and an array, so skipping has to work at each of these levels and for nested
    // values.
    const UserData data = ReadGood(
        R"({"version":7,"uid":"player-42","characters":[{"name":"A","mood":{"happy":[1,2]},"skinIndex":2}],)"
        R"("rooms":[{"items":[{"objectType":1,"itemIndex":"k","extra":null}]}],"future":[true]})");
    // The writer spells out every field in a fixed order, whatever the document left out: missing
    // texts, vectors and lists become null, integers 0 and floats 0.0. A new saved field or a
    // changed order changes this expected text.
    EXPECT_EQ(UserDataJson::Write(data),
              R"({"uid":"player-42","characters":[{"name":"A","description":null,"skinIndex":2,"hairIndex":0,)"
              R"("hairColorHex":null,"bodyIndex":0,"eyeColorHex":null,"eyeout":0.0,"eyein":0.0,"smile":0.0,)"
              R"("closeeye":0.0,"brownout":0.0,"brownin":0.0,"audioPitch":0.0}],"charactersPos":null,)"
              R"("rooms":[{"position":null,"items":[{"objectType":1,"itemIndex":"k","position":null,)"
              R"("euler":null,"parent":null}]}]})");
}

TEST(UserDataJsonRead, NullsEmptiesAndMissingMembersStayWhatTheyWere) {
    // A null element keeps its place in the list as a null pointer, while {} becomes a default
    // record, so later indexes do not shift. An empty list stays distinct from a null one, but a
    // missing uid and a null rooms both read as no value.
    const UserData data = ReadGood(R"({"characters":[null,{}],"charactersPos":[],"rooms":null})");
    EXPECT_FALSE(data.uid.has_value());
    ASSERT_TRUE(data.characters.has_value());
    ASSERT_EQ(data.characters->size(), 2u);
    EXPECT_EQ((*data.characters)[0], nullptr);
    ASSERT_NE((*data.characters)[1], nullptr);
    EXPECT_EQ(*(*data.characters)[1], CharacterData{});
    ASSERT_TRUE(data.charactersPos.has_value());
    EXPECT_TRUE(data.charactersPos->empty());
    EXPECT_FALSE(data.rooms.has_value());
}

TEST(UserDataJsonRead, LetterCaseIsIgnoredWhenNoMemberMatchesExactly) {
    const UserData data = ReadGood(
        R"({"UID":"u","CHARACTERS":[{"NAME":"A","SkinIndex":3,"AUDIOPITCH":1.5}],)"
        R"("charactersPOS":[{"RoomIndex":-1,"X":2}],"Rooms":[{"Items":[{"ItemIndex":"k","EULER":{"Y":90}}]}]})");
    EXPECT_EQ(data.uid, "u");
    const CharacterData& character = *(*data.characters)[0];
    EXPECT_EQ(character.name, "A");
    EXPECT_EQ(character.skinIndex, 3);
    EXPECT_EQ(character.audioPitch, 1.5f);
    // The parentheses around the braced value keep the preprocessor from splitting it into several
    // macro arguments at its commas. The document gives no y or z, so both stay 0.
    EXPECT_EQ((*data.charactersPos)[0], (CharacterPosition{-1, 2.0f, 0.0f, 0.0f}));
    const Item& item = *(*(*data.rooms)[0]->items)[0];
    EXPECT_EQ(item.itemIndex, "k");
    EXPECT_EQ(item.euler, (Value3{0.0f, 90.0f, 0.0f}));
}

TEST(UserDataJsonRead, ExactNameWinsWhereverItStands) {
    // The same pair in both orders must give 2. Taking the first match would fail one text and
    // taking the last would fail the other, so the reader has to prefer the exact spelling over
    // position.
    for (const char* text : {R"({"charactersPos":[{"RoomIndex":5,"roomIndex":2}]})",
                             R"({"charactersPos":[{"roomIndex":2,"RoomIndex":5}]})"}) {
        EXPECT_EQ((*ReadGood(text).charactersPos)[0]->roomIndex, 2) << text;
    }
}

TEST(UserDataJsonRead, NumbersConvertToTheFieldType) {
    // A float field also takes the strings "NaN", "Infinity" and "-Infinity", which JSON numbers
    // cannot express. Numbers outside the float range are not errors: -1e39 becomes minus infinity
    // and 1e-50 becomes 0.
    const UserData data = ReadGood(
        R"({"charactersPos":[{"roomIndex":2147483647,"x":3,"y":-1e39,"z":1e-50},)"
        R"({"roomIndex":-2147483648,"x":"NaN","y":"Infinity","z":"-Infinity"},)"
        R"({"roomIndex":-0,"x":3.4028235e38,"y":18446744073709551615,"z":-0.0}]})");
    const auto& positions = *data.charactersPos;
    EXPECT_EQ(positions[0]->roomIndex, 2147483647);
    EXPECT_EQ(positions[0]->x, 3.0f);
    EXPECT_EQ(positions[0]->y, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(positions[0]->z, 0.0f);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the literal with a
    // minus in front would have a wider type.
    EXPECT_EQ(positions[1]->roomIndex, -2147483647 - 1);
    EXPECT_TRUE(std::isnan(positions[1]->x));
    EXPECT_EQ(positions[1]->y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(positions[1]->z, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(positions[2]->roomIndex, 0);
    EXPECT_EQ(positions[2]->x, FLT_MAX);  // above FLT_MAX but nearer to it than to infinity
    // The text is one below 2^64, which a float cannot hold exactly; it rounds to 2^64. It is also
    // beyond the signed 64-bit range, so a float field must not be read by way of such an integer.
    EXPECT_EQ(positions[2]->y, 18446744073709551615.0f);
    // Minus zero compares equal to zero, so only the sign bit shows that the sign was kept.
    EXPECT_TRUE(std::signbit(positions[2]->z));
}

TEST(UserDataJsonRead, NoTextAndNullGiveNoRecordQuietly) {
    // Empty or blank text counts as having no save, not as a broken one: the read succeeds and the
    // optional inside it is empty.
    for (const char* text : {"", " \n\t\r", "null", " null "}) {
        testing_support::LogCapture log;
        const auto read = UserDataJson::Read(text);
        ASSERT_TRUE(read) << text;
        EXPECT_FALSE(read->has_value()) << text;
        EXPECT_EQ(log.Errors(), 0) << text;
    }
}

struct BadDocument {
    const char* why;
    // A std::string, not a pointer, because some entries contain NUL bytes. Those literals carry
    // the s suffix, which keeps their full length; without it the text would end at the first NUL
    // and the case would test another document.
    std::string text;
};

// The entries run from broken syntax through wrong types, numbers that do not fit, bad encoding
// and stray bytes to repeated names. In the last one neither key is exact, so the least in byte
// order counts: ROOMINDEX comes before RoomIndex because 'O' sorts before 'o', and its value "x"
// is no integer.
const BadDocument badDocuments[] = {
    {"truncated", R"({"uid":null,"characters":[{"name":"A")"},
    {"truncated string", R"({"uid":"abc)"},
    {"trailing text", R"({"uid":null} x)"},
    {"two documents", "{}{}"},
    {"comment", "{/* old */}"},
    {"single quotes", "{'uid':null}"},
    {"bare NaN", R"({"charactersPos":[{"x":NaN}]})"},
    {"array at the top", "[]"},
    {"number at the top", "5"},
    {"string at the top", R"("UserData")"},
    {"string for an array", R"({"characters":"Mia"})"},
    {"string for a record", R"({"characters":["Mia"]})"},
    {"string for a vector", R"({"rooms":[{"position":"here"}]})"},
    {"object for a text", R"({"uid":{}})"},
    {"number for a text", R"({"characters":[{"name":5}]})"},
    {"string for an integer", R"({"charactersPos":[{"roomIndex":"1"}]})"},
    {"boolean for an integer", R"({"characters":[{"skinIndex":true}]})"},
    {"null for an integer", R"({"characters":[{"bodyIndex":null}]})"},
    {"null for a float", R"({"characters":[{"smile":null}]})"},
    {"other string for a float", R"({"characters":[{"eyeout":"fast"}]})"},
    {"fraction for an integer", R"({"charactersPos":[{"roomIndex":1.5}]})"},
    {"exponent that leaves a fraction", R"({"charactersPos":[{"roomIndex":15e-1}]})"},
    {"integer beyond any double", R"({"charactersPos":[{"roomIndex":1e400}]})"},
    {"integer above 32 bits", R"({"charactersPos":[{"roomIndex":2147483648}]})"},
    {"integer below 32 bits", R"({"charactersPos":[{"roomIndex":-2147483649}]})"},
    {"integer beyond 64 bits", R"({"charactersPos":[{"roomIndex":99999999999999999999}]})"},
    {"object type beyond 32 bits", R"({"rooms":[{"items":[{"objectType":4294967296}]}]})"},
    {"invalid UTF-8 in a text", "{\"uid\":\"a\xff\"}"},
    {"invalid UTF-8 in a name", "{\"u\xc0\xafid\":null}"},
    {"encoded surrogate", "{\"uid\":\"\xed\xa0\x80\"}"},
    {"lone surrogate escape", R"({"uid":"\ud800"})"},
    {"raw control character", "{\"uid\":\"a\x01\"}"},
    {"text after a NUL byte", "{\"uid\":\"ab\"}\0garbage"s},
    {"a NUL byte after the document", "{}\0"s},
    {"a NUL byte inside a text", "{\"uid\":\"a\0b\"}"s},
    {"a NUL byte alone", "\0"s},
    {"byte order mark alone", "\xEF\xBB\xBF"},
    {"byte order mark cut short", "\xEF\xBB{}"},
    {"byte order mark after space", " \xEF\xBB\xBF{}"},
    {"misfit after a null top", R"(null {"uid":5})"},
    {"duplicate name whose last value misfits", R"({"uid":"a","uid":5})"},
    {"least folded name misfits", R"({"charactersPos":[{"RoomIndex":2,"ROOMINDEX":"x"}]})"},
};

// The reader says why and logs nothing: whoever reads the save reports it, once.
TEST(UserDataJsonRead, InvalidDocumentsAreOneErrorForTheCaller) {
    for (const BadDocument& bad : badDocuments) {
        testing_support::LogCapture log;
        const auto read = UserDataJson::Read(bad.text);
        ASSERT_FALSE(read) << bad.why;
        EXPECT_EQ(read.error().kind, engine::ErrorKind::Invalid) << bad.why;
        // Calling rfind with position 0 can match only at the very start, which makes this a test
        // for the prefix.
        EXPECT_EQ(read.error().text.rfind("Saved game data is ", 0), 0u) << bad.why << ": " << read.error().text;
        std::ostringstream normalized;
        const auto written = UserDataJson::Normalize(bad.text, normalized);
        ASSERT_FALSE(written) << bad.why;
        EXPECT_EQ(written.error().text, read.error().text) << bad.why;
        // Nothing may reach the stream even when the misfit comes late in the text, as in the
        // truncated entries, or the caller would be left with half a document.
        EXPECT_EQ(normalized.str(), "") << bad.why;
        EXPECT_EQ(log.Lines().size(), 0u) << bad.why;
    }
}

TEST(UserDataJsonRead, ErrorNamesWhereTheDocumentDoesNotFit) {
    // The place uses the field's own spelling, skinIndex, although the document says SkinIndex.
    // The index counts from zero, so the empty record before it makes this one characters[1].
    const auto read = UserDataJson::Read(R"({"characters":[{},{"SkinIndex":0.5}]})");
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().text.find("characters[1].skinIndex"), std::string::npos) << read.error().text;
}

struct NumberCase {
    const char* text;
    std::optional<std::int32_t> skinIndex;  // none: the document is unreadable
};

// An integer takes every integral form of a value in range; anything else keeps the save aside.
const NumberCase integerCases[] = {
    {"1", 1},
    {"1.0", 1},
    {"1e2", 100},
    {"1E+2", 100},
    {"-0.0", 0},
    {"-0", 0},
    {"0e999999999999", 0},
    {"100e-2", 1},
    {"0.5e1", 5},
    {"2147483647", 2147483647},
    {"2147483647.000", 2147483647},
    {"21474836470e-1", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"-2.147483648e9", -2147483647 - 1},
    {"2147483648", std::nullopt},
    {"2.147483648e9", std::nullopt},
    {"-2147483649", std::nullopt},
    {"1.5", std::nullopt},
    {"2147483647.5", std::nullopt},
    {"1e-1", std::nullopt},
    {"1e-999999999999", std::nullopt},
    {"1e10", std::nullopt},
    {"1e400", std::nullopt},
    {"99999999999999999999", std::nullopt},
};

// Range and fraction are judged on the value after its exponent. 21474836470e-1 has digits beyond
// 32 bits but equals 2147483647 and is taken; 1e-1 is 0.1 and is refused. With a huge exponent the
// digits decide: 0e999999999999 is still zero, while 1e-999999999999 is a tiny fraction and is
// refused.
TEST(UserDataJsonRead, IntegerFieldsTakeIntegralNumbersInAnyForm) {
    for (const NumberCase& c : integerCases) {
        // The number is spliced in as text, because formatting it from a value would lose the
        // spelling under test.
        const std::string text = std::string(R"({"characters":[{"skinIndex":)") + c.text + "}]}";
        testing_support::LogCapture log;
        const auto read = UserDataJson::Read(text);
        if (c.skinIndex) {
            ASSERT_TRUE(read && read->has_value()) << c.text;
            EXPECT_EQ((*(*read)->characters)[0]->skinIndex, *c.skinIndex) << c.text;
            EXPECT_EQ(log.Errors(), 0) << c.text;
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_NE(read.error().text.find("unreadable at characters[0].skinIndex"), std::string::npos) << c.text;
        }
    }
}

struct FloatTextCase {
    const char* text;
    float x;
};

// The entries straddle the rounding limits. The midpoint between FLT_MAX and 2^128 is about
// 3.402823568e38, so 3.40282356e38 falls to FLT_MAX and 3.40282357e38 to infinity. Half the
// smallest subnormal is about 7.006e-46, so 7e-46 becomes 0 and 8e-46 the subnormal.
const FloatTextCase floatTextCases[] = {
    {"1e400", std::numeric_limits<float>::infinity()},
    {"-1e400", -std::numeric_limits<float>::infinity()},
    {"1e39", std::numeric_limits<float>::infinity()},
    {"3.40282356e38", FLT_MAX},  // above the largest float, but nearer to it than to infinity
    {"3.40282357e38", std::numeric_limits<float>::infinity()},
    {"1e-400", 0.0f},
    {"-1e-400", -0.0f},
    {"7e-46", 0.0f},  // under half the smallest subnormal
    {"8e-46", std::numeric_limits<float>::denorm_min()},
    {"123456789012345678901234567890", 1.2345679e29f},
    {"0.1", 0.1f},
    {"-0.0", -0.0f},
};

TEST(UserDataJsonRead, FloatFieldsTakeTheNearestFloatAndInfinityBeyondTheRange) {
    for (const FloatTextCase& c : floatTextCases) {
        const UserData data = ReadGood(std::string(R"({"charactersPos":[{"x":)") + c.text + "}]}");
        ASSERT_TRUE(data.charactersPos.has_value()) << c.text;
        const float x = (*data.charactersPos)[0]->x;
        // Comparing bits makes the sign of zero count: -1e-400 has to underflow to minus zero,
        // which == would take for plain zero.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(c.x)) << c.text << " read as " << x;
    }
}

TEST(UserDataJsonRead, RepeatedAndFoldedNamesPickTheSameMemberAsEver) {
    struct Case {
        const char* text;
        std::int32_t roomIndex;
    };
    // The value "bad" sits in members that lose the choice and must not fail the read. A misfit
    // therefore counts only once it is known which member is kept, and the reader cannot refuse a
    // document at the first wrong value it meets.
    const Case cases[] = {
        // The last of one exact name, whatever the ones before it held.
        {R"({"charactersPos":[{"roomIndex":1,"roomIndex":2}]})", 2},
        {R"({"charactersPos":[{"roomIndex":"bad","roomIndex":2}]})", 2},
        {R"({"charactersPos":[{"roomIndex":2,"RoomIndex":"bad"}]})", 2},
        {R"({"charactersPos":[{"RoomIndex":"bad","roomIndex":2}]})", 2},
        // Without the exact name, the least name in byte order ('O' before 'o').
        {R"({"charactersPos":[{"RoomIndex":2,"ROOMINDEX":1}]})", 1},
        {R"({"charactersPos":[{"ROOMINDEX":1,"RoomIndex":2}]})", 1},
        {R"({"charactersPos":[{"ROOMINDEX":1,"RoomIndex":"bad"}]})", 1},
        // A whole array replaced by a later member of the same name.
        {R"({"charactersPos":[{"roomIndex":"bad"}],"charactersPos":[{"roomIndex":3}]})", 3},
        {R"({"CHARACTERSPOS":[{"roomIndex":"bad"}],"charactersPos":[{"roomIndex":4}]})", 4},
    };
    for (const Case& c : cases) {
        const UserData data = ReadGood(c.text);
        // A size of one also shows that a repeated list replaces the earlier one and is not
        // appended to it.
        ASSERT_TRUE(data.charactersPos && data.charactersPos->size() == 1) << c.text;
        EXPECT_EQ((*data.charactersPos)[0]->roomIndex, c.roomIndex) << c.text;
    }
}

// Whether nlohmann::json, a strict JSON parser, takes the text. It refuses numbers beyond the
// double range, which the save reader takes (they are JSON all the same); nullopt for those, and
// for a text whose edits closed the object early and added members of its own.
std::optional<bool> StrictParserAccepts(const std::string& text) {
    try {
        const nlohmann::json tree = nlohmann::json::parse(text);
        // A value edited into 1,"a":2 gives an object with two members, and the second is no
        // longer sure to be one the save reader ignores.
        if (tree.size() != 1) return std::nullopt;
        return true;
    } catch (const nlohmann::json::out_of_range&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The save reader takes exactly the JSON texts a strict parser takes: a table of the corners of
// the grammar, then random edits of them, each placed where the reader keeps nothing of it.
TEST(UserDataJsonRead, TakesExactlyTheTextsAStrictParserTakes) {
    const std::vector<std::string> values = {
        "0", "-0", "01", "-", "1.", ".5", "1.5e", "1e+", "1E-7", "-12.5e+3", "2.", "+1", "0x10", "1e400",
        "true", "false", "null", "tru", "nul", "True", "NaN", "Infinity",
        R"("")", R"("a\"b")", R"("\u00e9\uD83D\uDE00")", R"("\uDE00")", R"("\uD83Dx")", R"("\x")", R"("\/")",
        R"("\u12")", R"("\u12G4")", "\"\xc3\xa9\"", "\"\xc3\"", "\"\xe0\x80\x80\"", "\"\xf4\x90\x80\x80\"",
        "\"\x7f\"", "\"\x1f\"", "\"\t\"",
        "[]", "[1,]", "[,1]", "[1 2]", "[[[[[]]]]]", "[[]", "{}", R"({"a":1,})", R"({"a"})", R"({"a":})",
        R"({a:1})", R"({"a":1 "b":2})", R"({"a":[{"b":{"c":[null,true,{}]}}]})", " [ 1 , { \"a\" : 2 } ] ",
        "\n\r\t[]", "[]\f", "/*x*/1", "[1]//",
    };
    // With a fixed seed, mt19937 gives the same sequence on every platform, and the plain
    // remainders below keep the choices the same too, which the standard distributions do not
    // promise. A failing text therefore comes back on the next run.
    std::mt19937 random(20261225);
    const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "0", "1", "-", ".", "e",
                                  "null", "true", " ", "\xc3", "\xa9", "\x01", "\"a\":"};
    // The unedited values go first, so each corner of the table is tried as it stands before the
    // 20000 edited ones.
    std::vector<std::string> texts = values;
    for (int round = 0; round < 20000; ++round) {
        std::string text = values[random() % values.size()];
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size. An insertion there appends, while erasing and
            // overwriting have no byte to work on and leave the text alone.
            const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
            switch (random() % 3) {
                case 0: text.insert(at, pieces[random() % std::size(pieces)]); break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    // Overwrites one byte with the first byte of a piece, so "null" contributes
                    // just an n, and a multi-byte character may be cut apart.
                    if (at < text.size()) text[at] = pieces[random() % std::size(pieces)][0];
                    break;
            }
        }
        texts.push_back(std::move(text));
    }
    testing_support::LogCapture log;
    int compared = 0;
    for (const std::string& value : texts) {
        // As the value of a member the reader does not know, the text meets no field type, so
        // syntax alone decides whether it is taken.
        const std::string text = R"({"unknown":)" + value + "}";
        const std::optional<bool> strict = StrictParserAccepts(text);
        if (!strict) continue;
        ++compared;
        ASSERT_EQ(UserDataJson::Read(text).ok(), *strict) << text;
    }
    // Keeps the test from passing emptily: if most texts were skipped as not comparable, the loop
    // would prove little.
    EXPECT_GT(compared, 10000);
}

}  // namespace

namespace {

// An unknown member is passed over without recursion, but no deeper than any outside JSON is
// read: a save nested past 512 levels is refused with the place named, not walked for ever.
TEST(UserDataJsonRead, UnknownMembersNestedPastTheBoundAreRefused) {
    const auto deep = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The 512 brackets stand inside the top object and still read, so the bound counts the levels
    // of the skipped value and not the object around it.
    ReadGood(R"({"uid":"u","extra":)" + deep(512) + "}");
    // 513 is the first depth past the bound; 300000 is deep enough that a walk by recursion could
    // run out of stack before it answered.
    for (const size_t depth : {size_t{513}, size_t{300000}}) {
        const auto read = UserDataJson::Read(R"({"uid":"u","extra":)" + deep(depth) + "}");
        ASSERT_FALSE(read) << depth;
        EXPECT_NE(read.error().text.find("nested deeper than 512 levels"), std::string::npos) << depth;
    }
}

}  // namespace

namespace {

// A list longer than any house is refused whole, in reading and in normalizing alike, with the
// place named; one at the bound still reads.
TEST(UserDataJsonRead, ListsLongerThanAnyHouseAreRefused) {
    // For example, list(3, "{}") gives [{},{},{}], and a count of 0 gives [].
    const auto list = [](size_t n, const char* element) {
        std::string text = "[";
        for (size_t i = 0; i < n; ++i) text += (i ? "," : "") + std::string(element);
        return text + "]";
    };
    const UserData full = ReadGood("{\"characters\":" + list(UserDataJson::kMaxRecords, "{}") + "}");
    EXPECT_EQ(full.characters->size(), UserDataJson::kMaxRecords);
    struct Case {
        std::string text;
        const char* place;
    };
    // Indexes start at zero, so characters[10000] is the 10001st record and the first past the
    // bound. Null elements count like any others, and a list inside a room is bounded too. The
    // places and the message spell out 10000, so a change of kMaxRecords must be carried into
    // them.
    const Case cases[] = {
        {"{\"characters\":" + list(UserDataJson::kMaxRecords + 1, "{}") + "}", "characters[10000]"},
        {"{\"charactersPos\":" + list(333333, "null") + "}", "charactersPos[10000]"},
        {"{\"rooms\":[{\"items\":" + list(UserDataJson::kMaxRecords + 5, "{}") + "}]}", "rooms[0].items[10000]"},
    };
    for (const Case& c : cases) {
        const auto read = UserDataJson::Read(c.text);
        ASSERT_FALSE(read) << c.place;
        std::ostringstream normalized;
        const auto written = UserDataJson::Normalize(c.text, normalized);
        ASSERT_FALSE(written) << c.place;
        const std::string reason = std::string("unreadable at ") + c.place + ": more than 10000 records in one list";
        EXPECT_NE(read.error().text.find(reason), std::string::npos) << read.error().text;
        EXPECT_NE(written.error().text.find(reason), std::string::npos) << written.error().text;
    }
}

}  // namespace
