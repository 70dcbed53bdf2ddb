/*
 * Feeds script text to the parser and checks the typed commands, line numbers and error texts that
 * come back, with no engine running. Good input is read into a list of variants whose alternatives
 * hold the arguments, and bad input gives a single error that quotes the line and the reason. The
 * limits are tested from both sides: the largest accepted values in one test, values just beyond
 * them in another. Loading from disk is covered by a missing file and a folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/automation/ScriptParser.h"
#include "tests/support/TempDir.h"

namespace {

using app::automation::ScriptParser;

TEST(ScriptParserTest, ReadsEveryCommandWithItsArguments) {
    const auto result = ScriptParser::Parse(
        "# a comment, then a blank line\n"
        "\n"
        "wait 1.5\n"
        "frames 3\n"
        "  tap \"**/Main Camera\"\n"
        "tap-at 10 -20.5\n"
        "drag 1 2 3 4 0.25\n"
        "pinch 540 960 100 300 0.5\n"
        "type  hello world  \r\n"
        "key return\n"
        "expect-text Canvas/Label ^Hi, (there|you)$  \n"
        "expect-active **/btnOk\n"
        "expect-inactive Canvas/Panel\n"
        "expect-log saved \\d+ rooms\n"
        "expect-setting Stamina ^5$\n"
        "dump-scene out/scene.json\n"
        "dump-setting UserData out/save.json\n"
        "advance-clock -90\n"
        "screenshot shot.png\n"
        "call question-panel Are you sure?\n"
        "call noop\n"
        "speak-into \"voice/hello there.wav\"\n"
        "quit\n");
    ASSERT_TRUE(result) << result.error().text;
    // Fatal on purpose, since everything below indexes into the list.
    ASSERT_EQ(result->size(), 21u);
    const auto& c = *result;
    using namespace app::automation::commands;
    // The kind argument serves to name the type. On a mismatch the helper records a failure and
    // returns an empty static command of that type, so the caller's field access stays valid and
    // the remaining checks still run.
    auto as = [&](size_t i, auto kind) -> const decltype(kind)& {
        EXPECT_TRUE(std::holds_alternative<decltype(kind)>(c[i].command)) << "line " << c[i].line;
        static const decltype(kind) none{};
        const auto* command = std::get_if<decltype(kind)>(&c[i].command);
        return command ? *command : none;
    };

    EXPECT_DOUBLE_EQ(as(0, Wait{}).seconds, 1.5);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(as(1, Frames{}).count, 3);
    EXPECT_EQ(as(2, Tap{}).path, "**/Main Camera");
    // The source keeps the line as written, indent and quotes included, while the path above has
    // lost both.
    EXPECT_EQ(c[2].source, "  tap \"**/Main Camera\"");
    EXPECT_DOUBLE_EQ(as(3, TapAt{}).y, -20.5);
    EXPECT_DOUBLE_EQ(as(4, Drag{}).seconds, 0.25);
    EXPECT_DOUBLE_EQ(as(5, Pinch{}).to, 300);
    // Text to type keeps its inner and trailing blanks; only the line break goes.
    EXPECT_EQ(as(6, Type{}).text, "hello world  ");
    EXPECT_EQ(as(7, Key{}).code, engine::KeyCode::Return);
    EXPECT_EQ(as(8, ExpectText{}).path, "Canvas/Label");
    // The pattern is the rest of the line, so its inner blank stays, but the two blanks after the
    // $ are dropped, unlike those of type.
    EXPECT_EQ(as(8, ExpectText{}).pattern.source(), "^Hi, (there|you)$");
    EXPECT_TRUE(as(8, ExpectText{}).pattern.Search("Hi, you"));
    EXPECT_EQ(as(11, ExpectLog{}).pattern.source(), "saved \\d+ rooms");
    EXPECT_EQ(as(12, ExpectSetting{}).key, "Stamina");
    EXPECT_EQ(as(13, DumpScene{}).file, "out/scene.json");
    EXPECT_EQ(as(14, DumpSetting{}).key, "UserData");
    EXPECT_EQ(as(14, DumpSetting{}).file, "out/save.json");
    // A negative step is valid here, whereas wait refuses one.
    EXPECT_DOUBLE_EQ(as(15, AdvanceClock{}).seconds, -90);
    EXPECT_EQ(as(17, Call{}).hook, "question-panel");
    EXPECT_EQ(as(17, Call{}).argument, "Are you sure?");
    // A hook without an argument gets an empty string, not an error.
    EXPECT_EQ(as(18, Call{}).argument, "");
    EXPECT_EQ(as(19, SpeakInto{}).file, "voice/hello there.wav");
    // Quit has no fields to compare; the call is made for the type check inside the helper.
    as(20, Quit{});
}

TEST(ScriptParserTest, RejectsBadLinesWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* message;  // part of the reason given
    };
    // Each message is a fragment of the reason, chosen to tell one refusal from another: a wrong
    // argument count, a malformed number, a value out of range, a bad path or a bad pattern.
    const Case cases[] = {
        {"tapp **/btnOk", "unknown command 'tapp'"},
        {"wait", "usage: wait SECONDS"},
        {"wait soon", "'soon' is not a number"},
        {"wait -1", "may not be negative"},
        {"frames 2.5", "not a whole number"},
        {"tap-at 10", "usage: tap-at X Y"},
        {"tap-at 10 20 30", "unexpected '30'"},
        {"drag 0 0 10 10 -1", "may not be negative"},
        {"pinch 1 1 -5 10 1", "distances may not be negative"},
        {"key Hyper", "'Hyper' is not a key name"},
        {"expect-text Canvas//Label x", "empty name"},
        {"expect-text Canvas/**/Label x", "'**' may only start a path"},
        {"expect-active **", "needs a name after it"},
        {"expect-text **/Label", "usage: expect-text PATH REGEX"},
        {"expect-log ([unclosed", "does not compile"},
        {"tap \"**/Main Camera", "not closed"},
        {"type", "usage: type TEXT"},
        {"quit now", "unexpected 'now'"},
        // Numbers a script could never finish waiting for, or that do not fit the clock or a screen.
        {"frames 99999999999999999999999", "more than a script may wait"},
        {"frames 5184001", "more than a script may wait"},
        {"frames 1e30", "not a whole number"},
        {"wait 1e300", "longer than a script may wait"},
        {"wait 86400.5", "longer than a script may wait"},
        {"wait inf", "'inf' is not a number"},
        {"drag 0 0 10 10 1e9", "longer than a script may wait"},
        {"pinch 1 1 5 10 1e9", "longer than a script may wait"},
        {"advance-clock 1e30", "more than a century"},
        {"advance-clock -4e9", "more than a century"},
        {"tap-at 1e300 0", "off any screen"},
        // What RE2 does not accept of the ECMAScript syntax is refused when the script is read.
        {"expect-log (a)\\1", "does not compile"},
        {"expect-log foo(?=bar)", "does not compile"},
        {"expect-setting Name a{1001}", "does not compile"},
    };
    for (const auto& c : cases) {
        const std::string script = "# header\n\nframes 1\n" + std::string(c.line) + "\nquit\n";
        const auto result = ScriptParser::Parse(script);
        ASSERT_FALSE(result) << c.line;
        EXPECT_EQ(result.error().kind, engine::ErrorKind::Invalid) << c.line;
        const std::string& text = result.error().text;
        // "line 4: <the line>\n  found: <what is wrong>"
        EXPECT_EQ(text.rfind("line 4: " + std::string(c.line) + "\n  found: ", 0), 0u) << text;
        // The search starts at "found: ", so a fragment that also occurs in the quoted script line
        // cannot satisfy the check.
        EXPECT_NE(text.find(c.message, text.find("found: ")), std::string::npos) << c.line << " -> " << text;
    }
}

TEST(ScriptParserTest, UnreadableFileIsAnError) {
    const auto result = ScriptParser::Load("/nonexistent/folder/x.script");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, engine::ErrorKind::NotFound);
    EXPECT_EQ(result.error().text.rfind("line 0: /nonexistent/folder/x.script\n  found: ", 0), 0u) << result.error().text;
    EXPECT_NE(result.error().text.find("cannot be read"), std::string::npos);
}

TEST(ScriptParserTest, AFolderIsNotAScript) {
    testing_support::TempDir dir;
    const auto result = ScriptParser::Load(dir.Path());
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().text.find("found: this is a folder"), std::string::npos) << result.error().text;
}

TEST(ScriptParserTest, TheLargestArgumentsInRangeAreKept) {
    // The limits are inclusive: 5184001 frames and 86400.5 seconds are refused above, while these
    // values pass. At 60 frames a second 5184000 frames last 86400 seconds, so both waits share
    // one limit, and 3153600000 seconds are 100 years of 365 days.
    const auto result = ScriptParser::Parse("frames 5184000\nwait 86400\nadvance-clock -3153600000\ntap-at -1e6 1e6\n");
    ASSERT_TRUE(result) << result.error().text;
    using namespace app::automation::commands;
    EXPECT_EQ(std::get<Frames>((*result)[0].command).count, 5184000);
    EXPECT_EQ(std::get<Wait>((*result)[1].command).seconds, 86400);
    EXPECT_EQ(std::get<AdvanceClock>((*result)[2].command).seconds, -3153600000.0);
    EXPECT_EQ(std::get<TapAt>((*result)[3].command).x, -1e6);
}

// std::regex recursed per group and per character: both of these overflowed the stack.
TEST(ScriptParserTest, HugePatternsAndTextsMatchWithoutRecursion) {
    // With both anchors the 30000 groups match exactly 30000 letters, so one letter fewer must
    // fail.
    std::string groups;
    for (int i = 0; i < 30000; ++i) groups += "(a)";
    const auto many = ScriptParser::Parse("expect-log ^" + groups + "$\n");
    ASSERT_TRUE(many) << many.error().text.substr(0, 200);
    const auto& pattern = std::get<app::automation::commands::ExpectLog>((*many)[0].command).pattern;
    EXPECT_TRUE(pattern.Search(std::string(30000, 'a')));
    EXPECT_FALSE(pattern.Search(std::string(29999, 'a')));

    const auto anyThenZ = ScriptParser::Parse("expect-setting UserData ^.*Z\n");
    ASSERT_TRUE(anyThenZ);
    const auto& z = std::get<app::automation::commands::ExpectSetting>((*anyThenZ)[0].command).pattern;
    // Without a Z the search has to go through the whole text before it can say no; with the last
    // character changed, the same length matches.
    std::string text(100000, 'x');
    EXPECT_FALSE(z.Search(text));
    text.back() = 'Z';
    EXPECT_TRUE(z.Search(text));
}

}  // namespace
