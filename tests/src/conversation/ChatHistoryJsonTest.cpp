/*
 * Checks how chat histories turn into JSON text and back. Write must give an object with one array
 * per character, and Read must restore an equal dictionary. Read accepts gaps and nulls but
 * answers with an Invalid error for anything of another shape.
 */
#include "src/conversation/ChatHistoryJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Varnel::ChatData;
using Varnel::ChatDict;
using Varnel::ChatHistoryJson;

TEST(ChatHistoryJsonTest, WritesTheStoredShapeAndReadsItBack) {
    ChatDict dict;
    // Quotes, a line break, tags and a multi-byte character must all survive the round trip.
    dict["Ann"] = {{"Player", "m", "Hi \"Ann\"\n<b>bold</b> \xE2\x9C\x93", "6/1/2026 9:05:00 AM", false},
                   {"Ann", "Ann", "QUJD", "6/1/2026 9:06:00 AM", true}};
    // A character without messages still gets a member, hence the size of 2 below.
    dict["Bo \xC3\xA9"] = {};
    const std::string text = ChatHistoryJson::Write(dict);
    const nlohmann::json doc = nlohmann::json::parse(text);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc.size(), 2u);
    const nlohmann::json& first = doc["Ann"][0];
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(first["senderuid"], "Player");
    EXPECT_EQ(first["sendername"], "m");
    EXPECT_EQ(first["time"], "6/1/2026 9:05:00 AM");
    EXPECT_TRUE(first["texture"].is_boolean());
    EXPECT_EQ(*ChatHistoryJson::Read(text), dict);
}

// The byte FF cannot occur in UTF-8. It is written as U+FFFD, the bytes EF BF BD, so one bad byte
// does not make the whole entry unreadable.
TEST(ChatHistoryJsonTest, BadUtf8IsReplacedSoTheEntryStaysReadable) {
    ChatDict dict;
    dict["Ann"] = {{"Ann", "Ann", std::string("bad \xFF byte"), "", false}};
    const auto back = ChatHistoryJson::Read(ChatHistoryJson::Write(dict));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->at("Ann")[0].text, "bad \xEF\xBF\xBD byte");
}

// Missing or null fields become empty or false, unknown ones are ignored, and a null history is an
// empty one.
TEST(ChatHistoryJsonTest, LooseButMeaningfulFormsRead) {
    const auto read = ChatHistoryJson::Read(R"({"Ann":[{"text":"hi","texture":null,"time":null,"extra":1}],"Bob":null})");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->at("Ann")[0], (ChatData{"", "", "hi", "", false}));
    EXPECT_TRUE(read->at("Bob").empty());
    EXPECT_EQ(*ChatHistoryJson::Read("null"), ChatDict{});
    EXPECT_EQ(*ChatHistoryJson::Read(" {} "), ChatDict{});
}

TEST(ChatHistoryJsonTest, RefusesWhatIsNotAHistory) {
    // Covers broken text, wrong types at each level, and extra text after a complete document.
    for (const char* bad : {"", "{", "[]", "\"text\"", R"({"Ann":{}})", R"({"Ann":[1]})",
                            R"({"Ann":[{"text":5}]})", R"({"Ann":[{"texture":"yes"}]})", R"({"Ann":[]} x)"}) {
        const auto read = ChatHistoryJson::Read(bad);
        ASSERT_FALSE(read.ok()) << bad;
        EXPECT_EQ(read.error().kind, engine::ErrorKind::Invalid) << bad;
        EXPECT_FALSE(read.error().text.empty()) << bad;
    }
}

}  // namespace
