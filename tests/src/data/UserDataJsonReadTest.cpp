#include "src/data/UserDataJson.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "tests/support/LogCapture.h"

namespace {

using namespace Scripts::Data;

// Reads a document that must be accepted, failing the test on any logged error.
UserData ReadGood(const std::string& text) {
    testing_support::LogCapture log;
    auto data = UserDataJson::Read(text);
    EXPECT_EQ(log.Errors(), 0) << text;
    EXPECT_TRUE(data.has_value()) << text;
    return data.value_or(UserData{});
}

TEST(UserDataJsonRead, NamesWithSpecialCharactersRoundTrip) {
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
        data.characters = {{character}};
        const std::string text = UserDataJson::Write(data);
        EXPECT_EQ(ReadGood(text), data) << text;
    }
}

TEST(UserDataJsonRead, NonLatinNamesAreWrittenAsPlainCharacters) {
    UserData data;
    CharacterData character;
    character.name = "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89";
    data.characters = {{character}};
    EXPECT_NE(UserDataJson::Write(data).find("\"name\":\"\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89\""), std::string::npos);
}

TEST(UserDataJsonRead, UnknownMembersAreDroppedAndUidSurvives) {
    const UserData data = ReadGood(
        R"({"version":7,"uid":"player-42","characters":[{"name":"A","mood":{"happy":[1,2]},"skinIndex":2}],)"
        R"("rooms":[{"items":[{"objectType":1,"itemIndex":"k","extra":null}]}],"future":[true]})");
    EXPECT_EQ(UserDataJson::Write(data),
              R"({"uid":"player-42","characters":[{"name":"A","description":null,"skinIndex":2,"hairIndex":0,)"
              R"("hairColorHex":null,"bodyIndex":0,"eyeColorHex":null,"eyeout":0.0,"eyein":0.0,"smile":0.0,)"
              R"("closeeye":0.0,"brownout":0.0,"brownin":0.0,"audioPitch":0.0}],"charactersPos":null,)"
              R"("rooms":[{"position":null,"items":[{"objectType":1,"itemIndex":"k","position":null,)"
              R"("euler":null,"parent":null}]}]})");
}

TEST(UserDataJsonRead, NullsEmptiesAndMissingMembersStayWhatTheyWere) {
    const UserData data = ReadGood(R"({"characters":[null,{}],"charactersPos":[],"rooms":null})");
    EXPECT_FALSE(data.uid.has_value());
    ASSERT_TRUE(data.characters.has_value());
    ASSERT_EQ(data.characters->size(), 2u);
    EXPECT_FALSE((*data.characters)[0].has_value());
    EXPECT_EQ((*data.characters)[1], CharacterData{});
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
    EXPECT_EQ((*data.charactersPos)[0], (CharacterPosition{-1, 2.0f, 0.0f, 0.0f}));
    const Item& item = *(*(*data.rooms)[0]->items)[0];
    EXPECT_EQ(item.itemIndex, "k");
    EXPECT_EQ(item.euler, (Value3{0.0f, 90.0f, 0.0f}));
}

TEST(UserDataJsonRead, ExactNameWinsWhereverItStands) {
    for (const char* text : {R"({"charactersPos":[{"RoomIndex":5,"roomIndex":2}]})",
                             R"({"charactersPos":[{"roomIndex":2,"RoomIndex":5}]})"}) {
        EXPECT_EQ((*ReadGood(text).charactersPos)[0]->roomIndex, 2) << text;
    }
}

TEST(UserDataJsonRead, NumbersConvertToTheFieldType) {
    const UserData data = ReadGood(
        R"({"charactersPos":[{"roomIndex":2147483647,"x":3,"y":-1e39,"z":1e-50},)"
        R"({"roomIndex":-2147483648,"x":"NaN","y":"Infinity","z":"-Infinity"},)"
        R"({"roomIndex":-0,"x":3.4028235e38,"y":18446744073709551615,"z":-0.0}]})");
    const auto& positions = *data.charactersPos;
    EXPECT_EQ(positions[0]->roomIndex, 2147483647);
    EXPECT_EQ(positions[0]->x, 3.0f);
    EXPECT_EQ(positions[0]->y, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(positions[0]->z, 0.0f);
    EXPECT_EQ(positions[1]->roomIndex, -2147483647 - 1);
    EXPECT_TRUE(std::isnan(positions[1]->x));
    EXPECT_EQ(positions[1]->y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(positions[1]->z, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(positions[2]->roomIndex, 0);
    EXPECT_EQ(positions[2]->x, FLT_MAX);  // above FLT_MAX but nearer to it than to infinity
    EXPECT_EQ(positions[2]->y, 18446744073709551615.0f);
    EXPECT_TRUE(std::signbit(positions[2]->z));
}

TEST(UserDataJsonRead, NoTextAndNullGiveNoRecordQuietly) {
    for (const char* text : {"", " \n\t\r", "null", " null "}) {
        testing_support::LogCapture log;
        EXPECT_FALSE(UserDataJson::Read(text).has_value()) << text;
        EXPECT_EQ(log.Errors(), 0) << text;
    }
}

struct BadDocument {
    const char* why;
    std::string text;
};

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
    {"exponent for an integer", R"({"charactersPos":[{"roomIndex":1e2}]})"},
    {"integer above 32 bits", R"({"charactersPos":[{"roomIndex":2147483648}]})"},
    {"integer below 32 bits", R"({"charactersPos":[{"roomIndex":-2147483649}]})"},
    {"integer beyond 64 bits", R"({"charactersPos":[{"roomIndex":99999999999999999999}]})"},
    {"object type beyond 32 bits", R"({"rooms":[{"items":[{"objectType":4294967296}]}]})"},
    {"invalid UTF-8 in a text", "{\"uid\":\"a\xff\"}"},
    {"invalid UTF-8 in a name", "{\"u\xc0\xafid\":null}"},
    {"encoded surrogate", "{\"uid\":\"\xed\xa0\x80\"}"},
    {"lone surrogate escape", R"({"uid":"\ud800"})"},
    {"raw control character", "{\"uid\":\"a\x01\"}"},
};

TEST(UserDataJsonRead, InvalidDocumentsGiveNoRecordAndOneError) {
    for (const BadDocument& bad : badDocuments) {
        testing_support::LogCapture log;
        EXPECT_FALSE(UserDataJson::Read(bad.text).has_value()) << bad.why;
        EXPECT_EQ(log.Errors(), 1) << bad.why;
    }
}

TEST(UserDataJsonRead, ErrorNamesWhereTheDocumentDoesNotFit) {
    testing_support::LogCapture log;
    EXPECT_FALSE(UserDataJson::Read(R"({"characters":[{},{"SkinIndex":0.5}]})").has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, R"(characters\[1\]\.skinIndex)")) << log.Lines().at(0).text;
}

}  // namespace
