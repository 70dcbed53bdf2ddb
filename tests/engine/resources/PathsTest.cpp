/*
 * Checks which folders Paths picks for data, cache, pictures and the config file, and which of
 * them it creates on being asked. The answers depend on environment variables and on a data folder
 * override held by Paths itself, both shared by the whole process. So the fixture starts each test
 * with the XDG variables unset, HOME in a temporary folder and no override, and a test then sets
 * only what it needs.
 */
#include "engine/resources/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using engine::Paths;

namespace {

// Points HOME and the XDG variables into a temporary folder and puts them back afterwards.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv may go stale once the
        // environment changes. An empty optional marks a variable that was not set at all, so
        // TearDown can tell it from one set to empty text.
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
        home = dir.Path() / "home";
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        Paths::ClearDataDir();
    }
    void TearDown() override {
        Paths::ClearDataDir();
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    // Gives the permission bits, or 0 when the path can't be read, so a folder that was never made
    // fails a comparison with 0700 instead of passing by chance.
    static mode_t Mode(const fs::path& path) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) return 0;
        return info.st_mode & 0777;
    }

    // SetUp saves and clears just these names, so a further variable read by Paths has to be added
    // here or the developer's own setting would reach the tests.
    static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_PICTURES_DIR",
                                                 "XDG_CONFIG_HOME"};
    std::map<std::string, std::optional<std::string>> saved;
    testing_support::TempDir dir;
    fs::path home;
};

TEST_F(PathsTest, DefaultsFollowTheXdgVariables) {
    setenv("XDG_DATA_HOME", (dir.Path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir.Path() / "cache").c_str(), 1);
    setenv("XDG_PICTURES_DIR", (dir.Path() / "pics").c_str(), 1);

    EXPECT_EQ(Paths::DataDir(), dir.Path() / "data" / "companion-house");
    EXPECT_EQ(Paths::CacheDir(), dir.Path() / "cache" / "companion-house");
    // Pictures go straight into the named folder, without the companion-house subfolder that data
    // and cache get.
    EXPECT_EQ(Paths::PicturesDir(), dir.Path() / "pics");
    // Asking for the path has already made the folder, open to its owner alone.
    EXPECT_EQ(Mode(Paths::DataDir()), 0700u);
    EXPECT_EQ(Mode(Paths::CacheDir()), 0700u);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "pics"));
}

TEST_F(PathsTest, WithoutUsableXdgVariablesTheHomeFolderIsUsed) {
    setenv("XDG_DATA_HOME", "relative/data", 1);  // relative values do not count
    EXPECT_EQ(Paths::DataDir(), home / ".local" / "share" / "companion-house");
    EXPECT_EQ(Paths::CacheDir(), home / ".cache" / "companion-house");
    EXPECT_EQ(Paths::PicturesDir(), home / "Pictures");
    EXPECT_EQ(Mode(Paths::DataDir()), 0700u);
    // Had the relative value been used, the folder would have appeared below the working directory
    // of the test run.
    EXPECT_FALSE(fs::exists("relative"));
}

// SetUp has unset XDG_PICTURES_DIR, so the answer has to come from the file. Its comment line and
// the desktop entry must be passed over, the quotes dropped and $HOME replaced by the home folder.
TEST_F(PathsTest, PicturesFolderComesFromTheDesktopsUserDirs) {
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(Paths::PicturesDir(), home / "Bilder");
    EXPECT_TRUE(fs::is_directory(home / "Bilder"));
}

TEST_F(PathsTest, GivenDataFolderHoldsCacheAndPicturesToo) {
    setenv("XDG_DATA_HOME", (dir.Path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir.Path() / "cache").c_str(), 1);
    setenv("XDG_PICTURES_DIR", (dir.Path() / "pics").c_str(), 1);
    // Neither of these two levels exists yet, so the missing parent has to be made as well.
    const fs::path given = dir.Path() / "profiles" / "test";
    Paths::SetDataDir(given);
    ASSERT_TRUE(Paths::HasDataDirOverride());

    // The cache is asked for first, so the data folder is made through it.
    EXPECT_EQ(Paths::CacheDir(), given / "cache");
    EXPECT_EQ(Mode(given), 0700u);
    EXPECT_EQ(Paths::DataDir(), given);
    EXPECT_EQ(Paths::PicturesDir(), given / "pictures");
    // The variables still name these folders, so their absence shows that the override is looked
    // at first and nothing is created on the side.
    EXPECT_FALSE(fs::exists(dir.Path() / "data"));
    EXPECT_FALSE(fs::exists(dir.Path() / "cache"));
    EXPECT_FALSE(fs::exists(dir.Path() / "pics"));

    Paths::ClearDataDir();
    EXPECT_EQ(Paths::DataDir(), dir.Path() / "data" / "companion-house");
}

}  // namespace

namespace {

// The config path is only worked out: it follows XDG_CONFIG_HOME, or .config in the home folder,
// and the last check finds that even the top folder of the path was not made.
TEST_F(PathsTest, TheConfigFileFollowsXdgConfigHomeAndIsNeverCreated) {
    EXPECT_EQ(Paths::ConfigFile(), home / ".config" / "companion-house" / "config.json");
    setenv("XDG_CONFIG_HOME", (dir.Path() / "conf").c_str(), 1);
    EXPECT_EQ(Paths::ConfigFile(), dir.Path() / "conf" / "companion-house" / "config.json");
    Paths::SetDataDir(dir.Path() / "profile");  // a data folder does not move the player's config
    EXPECT_EQ(Paths::ConfigFile(), dir.Path() / "conf" / "companion-house" / "config.json");
    EXPECT_FALSE(fs::exists(dir.Path() / "conf"));
}

}  // namespace
