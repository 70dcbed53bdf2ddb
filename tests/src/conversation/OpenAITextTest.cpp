/*
 * Checks the text rules of OpenAIText and the address rules of ServiceAddress by calling their
 * functions on literal input and comparing the exact result. Tables hold the larger sets of cases,
 * and a failing row prints its own input. Three functions lean on one another in meaning: Prompt
 * writes the text for the model, FitHistory measures its budget against what Prompt would write,
 * and ReplyBody applies the label rule of Reply to text that is still arriving. No test leaves
 * anything behind for the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/conversation/OpenAIText.h"
#include "src/conversation/ServiceAddress.h"

using Scripts::NPC::Chat;
using Scripts::NPC::OpenAIText;
using Scripts::NPC::ServiceAddress;

namespace {

// The description is followed by one newline, and each entry brings its own newline in front. That
// is why the first entry stands after a blank line, a prompt without entries ends in a single
// newline, and nothing follows the last entry. An empty description or an empty message drops none
// of this punctuation: "Human: " keeps its trailing space.
TEST(OpenAITextTest, PromptIsTheDescriptionThenOneLinePerEntry) {
    struct Case {
        std::string description;
        std::vector<Chat> messages;
        std::string prompt;
    };
    const std::vector<Case> cases = {
        {"Her name is Nova", {{"Human", "Hi"}, {"AI", "Hello!"}, {"Human", "How are you?"}},
         "Her name is Nova\n\nHuman: Hi\nAI: Hello!\nHuman: How are you?"},
        {"Her name is Nova", {}, "Her name is Nova\n"},
        {"", {{"Human", "Hi"}}, "\n\nHuman: Hi"},
        {"", {}, "\n"},
        {"Mia", {{"Human", ""}}, "Mia\n\nHuman: "},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenAIText::Prompt(c.description, c.messages), c.prompt) << c.description;
}

// The reply rule: one leading "AI:" label off, the text cut before the first later line that is a
// speaker label, white space off both ends; colons inside the line stay where they are.
TEST(OpenAITextTest, ReplyIsTheCharactersLineUpToTheNextSpeakerLabel) {
    struct Case {
        std::string text;
        std::string reply;
    };
    // A label counts only at the start of a line, where white space may precede it, and only with
    // its colon: "Humans too." and "She said: AI: is fun" pass untouched. When the text opens with
    // the player's label, nothing belongs to the character and the reply is empty.
    const std::vector<Case> cases = {
        {"  Hello there ", "Hello there"},
        {"\nAI: I am fine, thank you.", "I am fine, thank you."},
        {"Sure: at 10:30", "Sure: at 10:30"},
        {"No", "No"},
        {"ab:cd", "ab:cd"},
        {":", ":"},
        {"", ""},
        {" \t\n", ""},
        {"AI: Hi!\nHuman: How are you?\nAI: Fine.", "Hi!"},
        {"Hi!\n  AI: again", "Hi!"},
        {"Two lines.\nStill mine.\nHuman:", "Two lines.\nStill mine."},
        {"Human: I am the player", ""},
        {"She said: AI: is fun", "She said: AI: is fun"},
        {"Human beings are odd.\nHumans too.", "Human beings are odd.\nHumans too."},
        // No-break and ideographic spaces are white space too.
        {"\xC2\xA0Hi\xE3\x80\x80", "Hi"},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenAIText::Reply(c.text), c.reply) << "'" << c.text << "'";
}

// Trimming goes by whole UTF-8 sequences, not by bytes. A broken byte counts as text, so in "\x85
// Hi" the space behind it is no longer at the edge and stays.
TEST(OpenAITextTest, TrimTakesOnlyWellFormedWhiteSpace) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const std::vector<Case> cases = {
        {"\xE2\x80\x83Hi\xE2\x80\xA8", "Hi"},
        // Overlong forms that would spell a space or a no-break space are not white space.
        {"\xC0\xA0Hi\xE0\x80\xA0", "\xC0\xA0Hi\xE0\x80\xA0"},
        {"\xF0\x80\x80\xA0Hi", "\xF0\x80\x80\xA0Hi"},
        {"Hi\xF8\x80\x80\xA0", "Hi\xF8\x80\x80\xA0"},
        // A space cut short at the end stays, and what is well formed before it is kept whole.
        {"Hi \xE3\x80", "Hi \xE3\x80"},
        {"\xE4\xB8 Hi ", "\xE4\xB8 Hi"},
        {"\x85 Hi", "\x85 Hi"},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenAIText::Trim(c.text), c.trimmed) << "'" << c.text << "'";
}

TEST(OpenAITextTest, AGrowingTextHoldsBackWhatCouldStillBecomeALabel) {
    struct Case {
        std::string text;
        std::string body;
        bool ended;
    };
    // The second argument, false, says more text may come. "Hello\nHu" could still grow into
    // "Human:", so only "Hello" is given out, while "Hello\nHi" cannot and passes whole. Even a
    // bare final newline is held, since a label may follow it. The body is not trimmed: "AI: He"
    // gives " He". The flag turns true only once a later label is complete.
    const std::vector<Case> cases = {
        {"A", "", false},          {"AI", "", false},         {"AI:", "", false},
        {"AI: He", " He", false},  {"Hello\nHu", "Hello", false}, {"Hello\nHuman:", "Hello", true},
        {"Hello\nHi", "Hello\nHi", false}, {"Hello\n", "Hello", false}, {"Hi. Hu", "Hi. Hu", false},
    };
    for (const Case& c : cases) {
        // Reset for each row, so a true from the row before cannot carry over.
        bool ended = false;
        EXPECT_EQ(OpenAIText::ReplyBody(c.text, false, &ended), c.body) << "'" << c.text << "'";
        EXPECT_EQ(ended, c.ended) << "'" << c.text << "'";
    }
}

TEST(OpenAITextTest, TheHistoryLeavesOutItsOldestEntriesToFit) {
    const std::vector<Chat> history{{"Human", "one"}, {"AI", "two"}, {"Human", "three"}};
    const std::string whole = OpenAIText::Prompt("Nova", history);
    struct Case {
        size_t budget;
        size_t kept;
    };
    // The whole prompt is 37 bytes. With a budget of 36 the oldest entry goes, which leaves 26
    // bytes and two entries. The newest entry alone needs 18, more than 10 or 0, yet it is kept in
    // both cases.
    for (const Case& c : {Case{whole.size(), 3}, Case{whole.size() - 1, 2}, Case{10, 1}, Case{0, 1}}) {
        const auto fitted = OpenAIText::FitHistory("Nova", history, c.budget);
        ASSERT_EQ(fitted.size(), c.kept) << c.budget;
        EXPECT_EQ(fitted.back().content, "three") << "the newest line always goes";
        // The budget binds only while there is something older to drop; a lone newest entry may
        // exceed it.
        if (c.kept > 1) {
            EXPECT_LE(OpenAIText::Prompt("Nova", fitted).size(), c.budget);
        }
    }
    // The limit counts bytes. The accented letter takes two, so a cap of 2 falls in its middle and
    // the cut moves back to 1, while a cap of 3 just holds it.
    EXPECT_EQ(OpenAIText::CapUtf8("h\xC3\xA9llo", 2), "h") << "never half a letter";
    EXPECT_EQ(OpenAIText::CapUtf8("h\xC3\xA9llo", 3), "h\xC3\xA9");
    EXPECT_EQ(OpenAIText::CapUtf8("hi", 5), "hi");
}

TEST(OpenAITextTest, SecondsAreWrittenAsTheGameWritesFloats) {
    struct Case {
        float seconds;
        std::string text;
    };
    // At most seven significant digits, no trailing zeros and no decimal point on whole numbers.
    // Very small values switch to an exponent of at least two digits.
    const std::vector<Case> cases = {
        {0, "0"}, {3, "3"}, {1.5f, "1.5"}, {1.0f / 60, "0.01666667"}, {0.00001f, "1E-05"}, {123.25f, "123.25"},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenAIText::Seconds(c.seconds), c.text);
}

TEST(OpenAITextTest, IntervalsParseAsThirtyTwoBitIntegers) {
    struct Case {
        std::string text;
        std::optional<int> value;
    };
    // The number must fill the text apart from white space around it, so "3 s" and "3.5" give
    // nothing. A value outside the range also gives nothing instead of wrapping or stopping at the
    // limit. The lowest value is spelled as a subtraction because 2147483648 is not an int
    // literal.
    const std::vector<Case> cases = {
        {"3", 3},       {" 3 ", 3},        {"+3", 3},         {"-1", -1},       {"0", 0},
        {"2147483647", 2147483647},        {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt},
        {"soon", std::nullopt},            {"", std::nullopt},               {"3.5", std::nullopt},
        {"3 s", std::nullopt},             {"+", std::nullopt},              {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenAIText::ParseInt32(c.text), c.value) << "'" << c.text << "'";
}

TEST(ServiceAddressTest, AKeyTravelsOnlyOverHttpsOrToThisMachine) {
    struct Case {
        std::string url;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://nova.openai.azure.com/openai", true},
        {"HTTPS://nova.openai.azure.com/", true},
        {"http://127.0.0.1:8080/v1/completions", true},
        {"http://127.1.2.3/", true},
        {"http://localhost:11434/", true},
        {"http://LOCALHOST/", true},
        {"http://[::1]:8080/", true},
        {"http://example.com/v1/completions", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.1@example.com/", false},
        {"http://192.168.1.2:8080/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
        {"127.0.0.1:8080", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ServiceAddress::Refusal(c.url).empty(), c.allowed) << c.url;
}

TEST(ServiceAddressTest, ADeploymentNameStaysOneSegmentOfThePath) {
    EXPECT_EQ(ServiceAddress::PathSegment("babbage"), "babbage");
    EXPECT_EQ(ServiceAddress::PathSegment("gpt-35_turbo.1~"), "gpt-35_turbo.1~");
    // The slash, question mark and hash would otherwise end the segment or the path, so they are
    // percent-encoded. Dots stay inside a longer name, but a name that is exactly ".." has both
    // encoded, because as a plain segment it would mean the parent.
    EXPECT_EQ(ServiceAddress::PathSegment("../x?y#z"), "..%2Fx%3Fy%23z");
    EXPECT_EQ(ServiceAddress::PathSegment(".."), "%2E%2E");
    EXPECT_EQ(ServiceAddress::WithSlash("http://127.0.0.1:8080"), "http://127.0.0.1:8080/");
    EXPECT_EQ(ServiceAddress::WithSlash("http://127.0.0.1:8080/"), "http://127.0.0.1:8080/");
}

}  // namespace
