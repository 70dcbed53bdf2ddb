/*
 * Feeds a reply's pieces to ReplyText and checks what comes out after each one. Text is handed on
 * only once it is final: an unfinished UTF-8 character or a possible start of a stop text is held
 * back until a later piece or Finish settles it. Each case gets a fresh object.
 */
#include "platform/llm/ReplyText.h"

#include <gtest/gtest.h>

namespace platform::llm {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> stop;
    std::vector<std::string> pieces;
    // One entry more than the pieces. Joined together, the entries equal the full text in each
    // case.
    std::vector<std::string> handedOn;  // what each Add gives, then Finish
    std::string text;
    bool stopped;
};

TEST(ReplyText, HandsOnOnlyFinalText) {
    // With the stop text "\nHuman:", the piece "Sure.\nHu" gives only "Sure."; "man: next"
    // completes the stop, so nothing more follows. If "go" comes after "\nHu" instead, the held
    // part comes out as "\nHugo". Where several stop texts occur, the earliest in the reply
    // counts, not the first in the list.
    const Case cases[] = {
        {"plain pieces pass at once", {}, {"Hel", "lo"}, {"Hel", "lo", ""}, "Hello", false},
        {"a character split over two tokens waits for its end", {}, {"caf\xC3", "\xA9!"}, {"caf", "\xC3\xA9!", ""}, "caf\xC3\xA9!", false},
        {"a four-byte character over three tokens", {}, {"\xF0\x9F", "\x98", "\x80 ok"}, {"", "", "\xF0\x9F\x98\x80 ok", ""}, "\xF0\x9F\x98\x80 ok", false},
        {"a cut character at the very end is dropped", {}, {"ok\xE2\x82"}, {"ok", ""}, "ok", false},
        {"a stop text across tokens ends the reply before it", {"\nHuman:"}, {"Sure.\nHu", "man: next"}, {"Sure.", "", ""}, "Sure.", true},
        {"a start of a stop text that goes elsewhere is handed on", {"\nHuman:"}, {"a\nHu", "go"}, {"a", "\nHugo", ""}, "a\nHugo", false},
        {"the start of a stop text held at the end comes out at Finish", {"\nAI:"}, {"Bye\nA"}, {"Bye", "\nA"}, "Bye\nA", false},
        {"the first of several stop texts wins", {"\nAI:", "\nHuman:"}, {"x\nHuman: y\nAI:"}, {"x", ""}, "x", true},
        {"a stop text at the start leaves nothing", {"\nHuman:"}, {"\nHuman: hi"}, {"", ""}, "", true},
        {"nothing is handed on after a stop", {"END"}, {"aEND", "more"}, {"a", "", ""}, "a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyText text(c.stop);
        std::vector<std::string> out;
        for (const auto& p : c.pieces) out.push_back(text.Add(p));
        // Finish lets go of a held start of a stop text, since nothing can complete it now, but
        // drops an incomplete character.
        out.push_back(text.Finish());
        EXPECT_EQ(out, c.handedOn);
        EXPECT_EQ(text.Text(), c.text);
        EXPECT_EQ(text.Stopped(), c.stopped);
    }
}

}  // namespace
}  // namespace platform::llm
