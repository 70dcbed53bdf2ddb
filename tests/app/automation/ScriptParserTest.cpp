#include <gtest/gtest.h>

#include <string>

#include "app/automation/ScriptParser.h"

namespace {

using app::automation::CommandKind;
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
        "quit\n");
    ASSERT_FALSE(result.error) << result.error->Describe();
    ASSERT_EQ(result.commands.size(), 20u);
    const auto& c = result.commands;

    EXPECT_EQ(c[0].kind, CommandKind::Wait);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_DOUBLE_EQ(c[0].numbers[0], 1.5);
    EXPECT_EQ(c[1].count, 3);
    EXPECT_EQ(c[2].kind, CommandKind::Tap);
    EXPECT_EQ(c[2].path, "**/Main Camera");
    EXPECT_EQ(c[2].source, "  tap \"**/Main Camera\"");
    EXPECT_DOUBLE_EQ(c[3].numbers[1], -20.5);
    EXPECT_DOUBLE_EQ(c[4].numbers[4], 0.25);
    EXPECT_DOUBLE_EQ(c[5].numbers[3], 300);
    // Text to type keeps its inner and trailing blanks; only the line break goes.
    EXPECT_EQ(c[6].text, "hello world  ");
    EXPECT_EQ(c[7].keyCode, engine::KeyCode::Return);
    EXPECT_EQ(c[8].path, "Canvas/Label");
    EXPECT_EQ(c[8].pattern, "^Hi, (there|you)$");
    EXPECT_TRUE(std::regex_search(std::string("Hi, you"), c[8].regex));
    EXPECT_EQ(c[11].pattern, "saved \\d+ rooms");
    EXPECT_EQ(c[12].key, "Stamina");
    EXPECT_EQ(c[13].text, "out/scene.json");
    EXPECT_EQ(c[14].key, "UserData");
    EXPECT_EQ(c[14].text, "out/save.json");
    EXPECT_DOUBLE_EQ(c[15].numbers[0], -90);
    EXPECT_EQ(c[17].key, "question-panel");
    EXPECT_EQ(c[17].text, "Are you sure?");
    EXPECT_EQ(c[18].text, "");
    EXPECT_EQ(c[19].kind, CommandKind::Quit);
}

TEST(ScriptParserTest, RejectsBadLinesWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* message;  // part of the reason given
    };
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
    };
    for (const auto& c : cases) {
        const std::string script = "# header\n\nframes 1\n" + std::string(c.line) + "\nquit\n";
        const auto result = ScriptParser::Parse(script);
        ASSERT_TRUE(result.error) << c.line;
        EXPECT_EQ(result.error->line, 4) << c.line;
        EXPECT_EQ(result.error->source, c.line);
        EXPECT_NE(result.error->message.find(c.message), std::string::npos) << c.line << " -> " << result.error->message;
        EXPECT_TRUE(result.commands.empty());
    }
}

TEST(ScriptParserTest, UnreadableFileIsAnError) {
    const auto result = ScriptParser::Load("/nonexistent/folder/x.script");
    ASSERT_TRUE(result.error);
    EXPECT_NE(result.error->message.find("cannot be read"), std::string::npos);
}

}  // namespace
