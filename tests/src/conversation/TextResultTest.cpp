/*
 * Checks the JSON exchanged for completions and pictures. The two Parse functions turn a document
 * into a value or an error, and parts the document lacks stay empty optionals that a caller must
 * test before use. AzureChatData goes the other way and writes one request in two forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/conversation/AzureChatData.h"
#include "src/conversation/AzureResultImage.h"
#include "src/conversation/TextResult.h"

using namespace Scripts::NPC;

namespace {

TEST(TextResultTest, ReadsTheMembersByNameAndKeepsDefaultsForMissingOnes) {
    const char* text = R"({"id":"cmpl-1","object":"text_completion","created":1700000000,"model":"babbage",
        "choices":[{"text":" Hi","index":0,"logprobs":null,"finish_reason":"stop","extra":1}],
        "usage":{"prompt_tokens":5,"completion_tokens":2,"total_tokens":7},"unknown":[1,2]})";
    // The names "extra" and "unknown" match no member and are skipped without an error.
    const auto result = TextResult::Parse(text);
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_EQ(result->id, "cmpl-1");
    EXPECT_EQ(result->created, 1700000000);
    ASSERT_TRUE(result->choices);
    ASSERT_EQ(result->choices->size(), 1u);
    EXPECT_EQ(result->choices->front().text, " Hi");
    EXPECT_EQ(result->choices->front().finish_reason, "stop");
    EXPECT_TRUE(result->choices->front().logprobs.is_null());
    ASSERT_TRUE(result->usage);
    EXPECT_EQ(result->usage->total_tokens, 7);

    const auto bare = TextResult::Parse("{}");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->choices) << "missing choices stay absent, not empty";
    EXPECT_EQ(bare->created, 0);
}

TEST(TextResultTest, WhatCannotBeReadIsAnError) {
    // Broken JSON, a wrong root and a wrong member type all end as the same kind of error. Numbers
    // are not bent to fit: 1.5 is not rounded, and 4294967296, which is 2 to the power of 32, is
    // refused where cutting it to 32 bits would give 0.
    for (const char* text : {"not json", "[1]", R"({"choices":{}})", R"({"created":"x"})", R"({"created":1.5})",
                             R"({"choices":[{"text":{}}]})", R"({"usage":3})", R"({"choices":[{"index":4294967296}]})"}) {
        const auto result = TextResult::Parse(text);
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error().kind, engine::ErrorKind::Invalid) << text;
        EXPECT_FALSE(result.error().text.empty()) << text;
    }
}

TEST(TextResultTest, StatusDocumentsOfPictures) {
    const auto done = AzureResultImage::Parse(
        R"({"id":"op","status":"Succeeded","result":{"caption":"a cat","contentUrl":"http://x/p.png","contentUrlExpiresAt":"2024","createdDateTime":"2024"}})");
    ASSERT_TRUE(done) << done.error().text;
    EXPECT_EQ(done->status, "Succeeded");
    ASSERT_TRUE(done->result);
    EXPECT_EQ(done->result->contentUrl, "http://x/p.png");
    const auto running = AzureResultImage::Parse(R"({"status":"Running"})");
    ASSERT_TRUE(running);
    // An operation still running has no result, so its status alone is no reason to read a picture
    // address.
    EXPECT_FALSE(running->result);
    EXPECT_FALSE(AzureResultImage::Parse("<html>"));
    EXPECT_FALSE(AzureResultImage::Parse(R"({"result":"x"})"));
}

TEST(AzureChatDataTest, TheBodyHoldsEveryMemberInItsJsonForm) {
    AzureChatData data;
    data.prompt = "Nova\n\nHuman: \"Hi\"";
    // Whole strings are compared, so member order and forms such as 0.0 are fixed too. Here stop
    // is one string that itself spells an array, hence the escaped quotes.
    EXPECT_EQ(data.ToJson(),
              R"({"prompt":"Nova\n\nHuman: \"Hi\"","max_tokens":256,"temperature":0.9,"frequency_penalty":0.0,)"
              R"("presence_penalty":0.6,"top_p":1.0,"best_of":1,"stop":"[\" Human:\", \" AI:\"]"})");
    // Counted without the escapes: two brackets, 9 and 6 for the quoted labels, 2 for the comma
    // and space.
    EXPECT_EQ(data.stop.size(), 19u);
    // In this form stop is a real array, its labels begin with a newline instead of a space, and
    // model and stream are added.
    EXPECT_EQ(data.ToOpenAIJson("llama"),
              R"({"prompt":"Nova\n\nHuman: \"Hi\"","max_tokens":256,"temperature":0.9,"frequency_penalty":0.0,)"
              R"("presence_penalty":0.6,"top_p":1.0,"best_of":1,"stop":["\nHuman:","\nAI:"],"model":"llama","stream":true})");
}

}  // namespace
