#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogFileTest : public testing_support::EngineTest {
protected:
    ~LogFileTest() override { engine::Logger::SetFile(""); }
    testing_support::TempDir dir;
};

// A chatty run fills at most the file and the kept old ones: the oldest lines go, the newest
// are in the file itself.
TEST_F(LogFileTest, TheFileIsRotatedBySizeKeepingTheNewestOldOnes) {
    const auto path = dir.Path() / "game.log";
    engine::Logger::SetFile(path.string(), 1000, 2);
    for (int i = 0; i < 200; ++i) engine::Log("line " + std::to_string(i) + " " + std::string(40, 'x'));
    ASSERT_TRUE(std::filesystem::exists(path.string() + ".1"));
    ASSERT_TRUE(std::filesystem::exists(path.string() + ".2"));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".3"));
    for (const std::string& name : {path.string(), path.string() + ".1", path.string() + ".2"})
        EXPECT_LT(std::filesystem::file_size(name), 1100u) << name;
    EXPECT_NE(Read(path).find("line 199 "), std::string::npos);
    EXPECT_EQ(Read(path.string() + ".2").find("line 0 "), std::string::npos) << "the oldest lines are gone";

    // A file already past the bound when the game starts is rotated at its first line.
    engine::Logger::SetFile("");
    { std::ofstream(dir.Path() / "big.log") << std::string(5000, 'o') << '\n'; }
    engine::Logger::SetFile((dir.Path() / "big.log").string(), 1000, 1);
    engine::Log("fresh");
    EXPECT_EQ(Read(dir.Path() / "big.log"), "");
    EXPECT_NE(Read(dir.Path() / "big.log.1").find("fresh"), std::string::npos);
}

TEST_F(LogFileTest, AnswersShowTheirSizeUnlessWholeBodiesWereAskedFor) {
    EXPECT_EQ(engine::Logger::Body("{\"text\":\"my secret diary\"}"), "26 bytes");
    engine::Logger::SetWholeBodies(true);
    EXPECT_EQ(engine::Logger::Body("{\"a\":1}"), "{\"a\":1}");
}

}  // namespace
