/*
 * Checks the path of a reply that arrives bit by bit. ServerSentEvents cuts raw chunks into data
 * payloads, ReplyStream joins text pieces into the reply that may be shown, and ReplySentences
 * hands out its finished sentences. All three remember earlier calls, so input must come in order,
 * and a closing step (End, Finish or the final flag) releases what was still waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/conversation/ReplyStream.h"
#include "src/conversation/ServerSentEvents.h"

using Scripts::NPC::ReplySentences;
using Scripts::NPC::ReplyStream;
using Scripts::NPC::ServerSentEvents;

namespace {

// Pieces as a model makes them: the shown reply after each, and where it ends.
TEST(ReplyStreamTest, TheShownReplyGrowsAndStopsAtTheNextSpeakerLabel) {
    ReplyStream reply;
    std::vector<std::string> shown;
    bool complete = false;
    // "\nHu" is held back because it may become a label, so the shown text does not change. "man:
    // fine" completes it and Add returns true; the loop stops there, " thanks" is never added, and
    // seven states are recorded for eight pieces.
    for (const char* piece : {"A", "I:", " Hel", "lo! How", " are you?", "\nHu", "man: fine", " thanks"}) {
        complete = reply.Add(piece);
        shown.push_back(reply.shown());
        if (complete) break;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"", "", "Hel", "Hello! How", "Hello! How are you?", "Hello! How are you?",
                                               "Hello! How are you?"}));
    EXPECT_TRUE(complete) << "the model went on as the player";
    EXPECT_EQ(reply.Finish(), "Hello! How are you?");
}

TEST(ReplyStreamTest, AReplyIsCappedHoweverLongTheGenerationRuns) {
    ReplyStream reply(10);
    EXPECT_FALSE(reply.Add("12345"));
    // Five bytes are in and eight more come, but only five fit. Add reports completion and "abc"
    // is dropped.
    EXPECT_TRUE(reply.Add("67890abc"));
    EXPECT_EQ(reply.Finish(), "1234567890");

    ReplyStream endless;
    const std::string block(1000, 'x');
    bool complete = false;
    for (int i = 0; i < 1000 && !complete; ++i) complete = endless.Add(block);
    EXPECT_TRUE(complete);
    EXPECT_EQ(endless.Finish().size(), ReplyStream::kMaxReplyBytes);
}

TEST(ReplyStreamTest, SentencesAreHandedOutOnceEachAsTheyFinish) {
    struct Step {
        std::string shown;
        bool final;
        std::vector<std::string> sentences;
    };
    // An end mark counts only once white space follows, so "3.5" is not split and "Hello there."
    // waits for the next step. A newline also ends a sentence, as with "Yes", and the final flag
    // releases the rest.
    const std::vector<Step> steps = {
        {"Hello", false, {}},
        {"Hello there.", false, {}},
        {"Hello there. It is 3.5", false, {"Hello there."}},
        {"Hello there. It is 3.5 degrees!", false, {}},
        {"Hello there. It is 3.5 degrees! Really?! Yes", false, {"It is 3.5 degrees!", "Really?!"}},
        {"Hello there. It is 3.5 degrees! Really?! Yes\nNo", false, {"Yes"}},
        {"Hello there. It is 3.5 degrees! Really?! Yes\nNo", true, {"No"}},
    };
    ReplySentences sentences;
    for (const Step& step : steps) EXPECT_EQ(sentences.Take(step.shown, step.final), step.sentences) << step.shown;
}

TEST(ServerSentEventsTest, EventsAreReadFromChunksOfAnySize) {
    const std::string stream =
        ": comment\r\ndata: {\"a\":1}\r\n\r\nevent: x\ndata: one\ndata: two\n\ndata: [DONE]\n\ndata: open";
    // Sizes 1 and 2 split line ends and field names between calls, yet the events must be the
    // same. "open" has no blank line after it and comes out only through End.
    for (size_t size : {1u, 2u, 7u, 1000u}) {
        ServerSentEvents events;
        std::vector<std::string> seen;
        const auto collect = [&](std::string_view data) { seen.emplace_back(data); };
        for (size_t i = 0; i < stream.size(); i += size) EXPECT_TRUE(events.Feed(stream.substr(i, size), collect));
        events.End(collect);
        EXPECT_EQ(seen, (std::vector<std::string>{"{\"a\":1}", "one\ntwo", "[DONE]", "open"})) << size;
        EXPECT_TRUE(events.sawData());
    }
    ServerSentEvents flood;
    EXPECT_FALSE(flood.Feed(std::string(ServerSentEvents::kMaxLineBytes + 1, 'x'), {})) << "a line without end";
    // After an overlong line the reader stays failed, even for a well-formed event.
    EXPECT_FALSE(flood.Feed("data: late\n\n", {}));
    ServerSentEvents plain;
    EXPECT_TRUE(plain.Feed("{\"choices\":[]}", {}));
    // Lets a caller tell a plain JSON body from an event stream, since Feed accepts both.
    EXPECT_FALSE(plain.sawData());
}

}  // namespace
