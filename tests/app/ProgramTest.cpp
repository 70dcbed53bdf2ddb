#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "app/CommandLine.h"
#include "app/scenes/Scenes.h"
#include "engine/core/SceneManager.h"
#include "src/data/UserDataJson.h"
#include "tests/app/GameProcess.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;

TEST(ProgramTest, HeadlessRunStopsCleanlyAfterItsLimit) {
    testing_support::TempDir dir;
    EXPECT_EQ(RunGame("--headless --fast --frames 30 --data-dir " + dir.Str()).status, 0);
    EXPECT_EQ(RunGame("--headless --seconds 0.3 --data-dir " + dir.Str()).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "settings.db"));
}

TEST(ProgramTest, FlagsAreCheckedAndListed) {
    const GameRun help = RunGame("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--headless", "--data-dir", "--config", "--window", "--script", "--frames", "--seconds", "--fast",
                             "save normalize"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
    EXPECT_EQ(RunGame("--no-such-flag").status, 2);
    EXPECT_EQ(RunGame("--frames").status, 2);
    EXPECT_EQ(RunGame("--window 12by4").status, 2);
    EXPECT_EQ(RunGame("frobnicate").status, 2);
}

TEST(ProgramTest, CommandLineParsesValues) {
    const char* argv[] = {"companion-house", "--window", "720x1280", "--frames", "5", "--seconds", "1.5", "--data-dir", "/tmp/x"};
    const auto cl = app::ParseCommandLine(9, argv);
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_EQ(cl.windowWidth, 720);
    EXPECT_EQ(cl.windowHeight, 1280);
    EXPECT_EQ(cl.frames, 5);
    EXPECT_DOUBLE_EQ(*cl.seconds, 1.5);
    EXPECT_EQ(*cl.dataDir, "/tmp/x");
}

TEST(ProgramTest, SaveNormalizeRewritesWithTheGamesOwnWriter) {
    testing_support::TempDir dir;
    Scripts::Data::UserData data;
    Scripts::Data::CharacterData character;
    character.name = "Mia \"M\"\n";
    character.audioPitch = 1.25f;
    data.characters.emplace().push_back(std::make_shared<Scripts::Data::CharacterData>(character));
    const std::string written = Scripts::Data::UserDataJson::Write(data);
    const auto good = dir.Path() / "good.json";
    std::ofstream(good) << written;
    const GameRun normalized = RunGame("save normalize " + good.string());
    EXPECT_EQ(normalized.status, 0);
    EXPECT_EQ(normalized.output, written);

    const auto spaced = dir.Path() / "spaced.json";
    std::ofstream(spaced) << "{ \"characters\" : [ ], \"unknown\": 3 }";
    EXPECT_EQ(RunGame("save normalize " + spaced.string()).output, "{\"uid\":null,\"characters\":[],\"charactersPos\":null,\"rooms\":null}");

    const auto truncated = dir.Path() / "truncated.json";
    std::ofstream(truncated) << written.substr(0, written.size() / 2);
    EXPECT_EQ(RunGame("save normalize " + truncated.string()).status, 1);
    EXPECT_EQ(RunGame("save normalize " + (dir.Path() / "missing.json").string()).status, 1);
}

struct Refusal {
    const char* label;
    const char* config;  // the --config file's text; null: the flag names a file that is not there
    const char* message;  // what the one line on standard error says
};

// A configuration that cannot be used stops the program before any scene starts: the data folder
// is not even made, and standard error has the one line that says why.
TEST(ProgramTest, AConfigFileThatCannotBeUsedStopsTheProgramWithStatusTwo) {
    const Refusal cases[] = {
        {"missing --config", nullptr, "cannot be read: No such file or directory"},
        {"malformed --config", "{\n  \"voice\": {\"model\": \"x\",}\n}", "is not valid JSON: line 2, column "},
        {"not sections", R"({"voice": "voices/en-male-1"})", "has \"voice\" that is not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        const auto config = dir.Path() / "config.json";
        if (c.config) std::ofstream(config) << c.config;
        const auto data = dir.Path() / "data";
        const GameRun run = RunGame("--headless --fast --frames 5 --data-dir " + data.string() + " --config " + config.string(),
                                    testing_support::Capture::OutputAndErrors);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, "companion-house: the config file " + config.string() + " " +
                                  run.output.substr(run.output.find(c.message)));
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_FALSE(std::filesystem::exists(data)) << "nothing started";
    }
}

TEST(ProgramTest, ThePlayersOwnConfigFileIsReadAndItsUnknownMembersNamed) {
    testing_support::TempDir dir;
    const auto own = dir.Path() / "xdg" / "companion-house" / "config.json";
    std::filesystem::create_directories(own.parent_path());
    std::ofstream(own) << R"({"voice": {"model": "voices/nobody", "modle": 1}, "vioce": {}})";
    const GameRun run = RunGame("--headless --fast --frames 5 --data-dir " + dir.Str(), testing_support::Capture::OutputAndErrors,
                                "XDG_CONFIG_HOME=" + (dir.Path() / "xdg").string() + " COMPANION_VOICE_MODEL=");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string log = testing_support::ReadFile(dir.Path() / "companion-house.log");
    EXPECT_NE(log.find("\"voices/nobody\" is not packed"), std::string::npos) << log;
    for (const char* unknown : {"\"voice.modle\"", "\"vioce\""}) {
        const auto first = log.find(unknown);
        EXPECT_NE(first, std::string::npos) << unknown << "\n" << log;
        EXPECT_EQ(log.find(unknown, first + 1), std::string::npos) << "named once: " << unknown;
    }
}

using StartupTest = testing_support::EngineTest;

TEST_F(StartupTest, SceneZeroLoadsTheGameScene) {
    app::RegisterScenes(app().scenes());
    ASSERT_TRUE(app().scenes().LoadSceneImmediate(0));
    EXPECT_EQ(engine::SceneManager::ActiveScene()->buildIndex(), 0);
    Step();
    EXPECT_EQ(engine::SceneManager::ActiveScene()->buildIndex(), 1);
}

}  // namespace
