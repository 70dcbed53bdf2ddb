#include <gtest/gtest.h>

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
    data.characters = std::vector<std::optional<Scripts::Data::CharacterData>>{character};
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

using StartupTest = testing_support::EngineTest;

TEST_F(StartupTest, SceneZeroLoadsTheGameScene) {
    app::RegisterScenes(app().scenes());
    ASSERT_TRUE(app().scenes().LoadSceneImmediate(0));
    EXPECT_EQ(engine::SceneManager::ActiveScene()->buildIndex(), 0);
    Step();
    EXPECT_EQ(engine::SceneManager::ActiveScene()->buildIndex(), 1);
}

}  // namespace
