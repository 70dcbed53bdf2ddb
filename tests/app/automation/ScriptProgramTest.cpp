/*
 * Starts the real game as a separate process for each script and judges it by exit status,
 * captured output and the files it leaves behind. A script that reaches its end or quits gives
 * status 0; a failed expectation, a parse error, an unusable script file or a run limit gives
 * status 1 and a message. Script, dumps and game data live in a temporary folder of the test, so
 * runs within one test share their data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::GameRun;

// Plays a script with the real program, headless and with fixed frames.
GameRun PlayScript(const testing_support::TempDir& dir, const std::string& script, const std::string& extraFlags = "") {
    const auto file = dir.Path() / "test.script";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before the game opens it.
    std::ofstream(file) << script;
    return testing_support::RunGame("--headless --fast --data-dir " + (dir.Path() / "data").string() + " --script " +
                                        file.string() + " " + extraFlags,
                                    testing_support::Capture::OutputAndErrors);
}

TEST(ScriptProgramTest, FailedLineIsReportedWithWhatWasFound) {
    testing_support::TempDir dir;
    // The start menu's speech bubble is empty until the first greeting line, a second in.
    const GameRun wrongText = PlayScript(dir,
                                            "# the game scene is loaded when the script begins\n"
                                            "expect-active **/startMenu\n"
                                            "expect-text **/messageText ^Hi\n"
                                            "quit\n");
    EXPECT_EQ(wrongText.status, 1) << wrongText.output;
    EXPECT_NE(wrongText.output.find("failed at line 3: expect-text **/messageText ^Hi\n"
                                    "  found: text of Canvas/startMenu/Bubble/messageText is \"\""),
              std::string::npos)
        << wrongText.output;

    // This run overwrites test.script, so line numbers start again at 1. Here the object itself is
    // missing, where the run above found it with other text.
    const GameRun missing = PlayScript(dir, "wait 0.1\nexpect-active **/NoSuchPanel\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("failed at line 2: expect-active **/NoSuchPanel\n  found: no object at '**/NoSuchPanel'"),
              std::string::npos)
        << missing.output;
}

TEST(ScriptProgramTest, SceneDumpShowsTheStartMenuGreeting) {
    testing_support::TempDir dir;
    const auto dump = dir.Path() / "scene.json";
    // 1.5 seconds lie past the greeting, which appears after one second. The script has no quit;
    // reaching its end is enough for status 0.
    const GameRun run = PlayScript(dir, "wait 1.5\ndump-scene " + dump.string() + "\n");
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(dump);
    // With exceptions off, a missing or broken dump gives a discarded value, which the next line
    // turns into a test failure.
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(scene.is_discarded());
    EXPECT_EQ(scene["buildIndex"], 1);
    const nlohmann::json* message = nullptr;
    // The pointer refers into scene, and it stays null if no object has the path.
    for (const auto& object : scene["objects"])
        if (object["path"] == "Canvas/startMenu/Bubble/messageText") message = &object;
    ASSERT_NE(message, nullptr);
    EXPECT_EQ((*message)["activeInHierarchy"], true);
    // The first greeting line, shown one second after the start menu started.
    EXPECT_EQ((*message)["text"].get<std::string>().rfind("Hi!", 0), 0u) << message->dump();
    EXPECT_GT((*message)["screenRect"]["width"].get<double>(), 0.0);
}

TEST(ScriptProgramTest, ParseErrorsStopTheRunBeforeItStarts) {
    testing_support::TempDir dir;
    const GameRun run = PlayScript(dir, "frames 1\n\nwiat 2\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("failed at line 3: wiat 2\n  found: unknown command 'wiat'"), std::string::npos) << run.output;
    // The mistake is on the last line, yet nothing has been created for the valid first one: the
    // whole script is parsed before the settings database exists.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data" / "settings.db"));
}

TEST(ScriptProgramTest, AFolderOrUnreadableFileAsTheScriptFailsWithAMessage) {
    testing_support::TempDir dir;
    const auto unreadable = dir.Path() / "locked.script";
    std::ofstream(unreadable) << "quit\n";
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    // Root reads any file; there the folder case still shows the fault.
    const bool canStillRead = std::ifstream(unreadable).good();
    for (const auto& [script, reason] : {std::pair{dir.Path(), std::string("this is a folder")},
                                         std::pair{unreadable, std::string("cannot be read")}}) {
        // Permissions do not stop such a user, so the file would load as a valid script that quits
        // with status 0.
        if (canStillRead && script == unreadable) continue;
        // PlayScript would write a script of its own, so the game is started directly with the
        // path under test.
        const GameRun run = testing_support::RunGame("--headless --fast --data-dir " + (dir.Path() / "data").string() +
                                                         " --script " + script.string(),
                                                     testing_support::Capture::OutputAndErrors);
        EXPECT_EQ(run.status, 1) << script << ": " << run.output;
        EXPECT_NE(run.output.find(reason), std::string::npos) << run.output;
    }
}

// A script with no end, or one far larger than any script, is refused with a message once the
// bound is read, instead of filling memory until the program aborts.
TEST(ScriptProgramTest, AnEndlessOrHugeScriptFailsWithAMessage) {
    testing_support::TempDir dir;
    const auto huge = dir.Path() / "huge.script";
    {
        // The block closes the stream, so every byte is written out before the game reads the
        // file.
        std::ofstream out(huge, std::ios::binary);
        const std::string line = "frames 1\n";
        // Each line has 9 bytes, and writing goes on until the total exceeds 17 MiB, which is
        // 17825792 bytes. That gives 17825796 bytes of valid commands, so size is the one reason
        // to refuse them.
        for (size_t written = 0; written <= (17u << 20); written += line.size()) out << line;
    }
    // A device such as /dev/zero has no end and no useful size to ask for beforehand, so the limit
    // has to hold while reading.
    for (const std::filesystem::path& script : {std::filesystem::path("/dev/zero"), huge}) {
        const GameRun run = testing_support::RunGame("--headless --fast --data-dir " + (dir.Path() / "data").string() +
                                                         " --script " + script.string(),
                                                     testing_support::Capture::OutputAndErrors);
        EXPECT_EQ(run.status, 1) << script << ": " << run.output;
        EXPECT_NE(run.output.find("the script file is larger than 16 MiB"), std::string::npos) << run.output;
    }
}

TEST(ScriptProgramTest, ScriptThatEndsOrQuitsExitsCleanly) {
    testing_support::TempDir dir;
    const auto dump = dir.Path() / "scene.json";
    EXPECT_EQ(PlayScript(dir, "frames 3\ndump-scene " + dump.string() + "\n").status, 0);
    EXPECT_TRUE(std::filesystem::exists(dump));
    // Were quit ignored, this run would go on for 1000 game seconds.
    EXPECT_EQ(PlayScript(dir, "quit\nwait 1000\n").status, 0);
}

TEST(ScriptProgramTest, RunLimitBeforeTheEndFailsTheRunningLine) {
    testing_support::TempDir dir;
    const GameRun run = PlayScript(dir, "frames 1\nwait 30\n", "--frames 20");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("line 2: wait 30\n  found: the run reached its --frames or --seconds limit"), std::string::npos)
        << run.output;
}

}  // namespace
