/*
 * Checks how a resource key is turned into bytes. A key may be answered by a registered blob, by a
 * factory run on first load, by a registered file path, or by a file in the resource folder, and
 * registrations win over the folder. The registry is static and shared by the whole process, so
 * the fixture empties it around each test and points it at a small folder of its own. Lookups that
 * find nothing return an empty optional, while malformed keys are also logged as errors.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using engine::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registrations are static, so anything an earlier test left behind would answer keys
        // here. The folder is set last, once its files exist.
        Resources::Clear();
        folder = dir.Path() / "resources";
        fs::create_directories(folder / "voices");
        Write(folder / "voices" / "amy.config", R"({"voice":"en-gb","pitch":50})");
        Write(folder / "voices" / "..hidden", "dots inside a name are fine");
        // Just outside the folder: what an escaping key would reach.
        Write(dir.Path() / "secret.txt", "outside");
        Resources::SetFolder(folder);
    }
    void TearDown() override { Resources::Clear(); }

    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    testing_support::TempDir dir;
    fs::path folder;
};

TEST_F(ResourcesTest, RegisteredBlobsLoadAndTakePrecedenceOverFiles) {
    ASSERT_TRUE(Resources::Register("sprites/coin.png", {0x89, 'P', 'N', 'G', 0x00, 0xFF}));
    ASSERT_TRUE(Resources::RegisterText("voices/amy.config", "registered"));

    // The blob holds a zero byte in the middle, so a copy that treated it as a C string would come
    // back as four bytes instead of six.
    EXPECT_EQ(Resources::Load("sprites/coin.png"), (Resources::Bytes{0x89, 'P', 'N', 'G', 0x00, 0xFF}));
    EXPECT_EQ(Resources::LoadText("voices/amy.config"), "registered");
    EXPECT_TRUE(Resources::Exists("sprites/coin.png"));

    // Registering a key again replaces its bytes. An empty blob is still a resource: Load gives an
    // empty list, not an empty optional.
    ASSERT_TRUE(Resources::Register("sprites/coin.png", {}));
    EXPECT_EQ(Resources::Load("sprites/coin.png"), Resources::Bytes{});
}

TEST_F(ResourcesTest, FactoryRunsOnceUntilItsKeyIsRegisteredAgain) {
    int runs = 0;
    ASSERT_TRUE(Resources::RegisterFactory("meshes/hair", [&runs] {
        ++runs;
        return Resources::Bytes{1, 2, 3};
    }));
    // Exists must answer from the registration alone; building the bytes just to say yes would
    // make runs 1 here.
    EXPECT_TRUE(Resources::Exists("meshes/hair"));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Resources::Load("meshes/hair"), (Resources::Bytes{1, 2, 3}));
    EXPECT_EQ(Resources::Load("meshes/hair"), (Resources::Bytes{1, 2, 3}));
    EXPECT_EQ(runs, 1);

    // A new factory must also drop the bytes kept from the old one, or this load would still give
    // 1, 2, 3.
    ASSERT_TRUE(Resources::RegisterFactory("meshes/hair", [] { return Resources::Bytes{9}; }));
    EXPECT_EQ(Resources::Load("meshes/hair"), Resources::Bytes{9});
}

TEST_F(ResourcesTest, FactoryThatThrowsIsLoggedAndTriedAgain) {
    bool fail = true;
    Resources::RegisterFactory("rooms/kitchen", [&fail] {
        if (fail) throw std::runtime_error("mesh builder ran out of vertices");
        return Resources::Bytes{7};
    });
    testing_support::LogCapture log;
    // A throw ends inside Load as a missing resource and a log entry. The failure is not kept, so
    // the next Load calls the factory again.
    EXPECT_FALSE(Resources::Load("rooms/kitchen"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "rooms/kitchen.*ran out of vertices"));
    fail = false;
    EXPECT_EQ(Resources::Load("rooms/kitchen"), Resources::Bytes{7});
}

TEST_F(ResourcesTest, FactoryMayLoadOtherResources) {
    Resources::RegisterText("voices/base", "base+");
    Resources::RegisterFactory("voices/derived", [] {
        // This runs inside the outer LoadText, so the registry must allow a second lookup while a
        // factory is still running.
        auto base = Resources::LoadText("voices/base").value_or("");
        base += "derived";
        return Resources::Bytes(base.begin(), base.end());
    });
    EXPECT_EQ(Resources::LoadText("voices/derived"), "base+derived");
}

TEST_F(ResourcesTest, KeysFindFilesInTheFolder) {
    EXPECT_EQ(Resources::LoadText("voices/amy.config"), R"({"voice":"en-gb","pitch":50})");
    EXPECT_EQ(Resources::LoadText("voices/..hidden"), "dots inside a name are fine");
    EXPECT_TRUE(Resources::Exists("voices/amy.config"));

    // An empty folder path turns file lookup off; the file itself is still on disk.
    Resources::SetFolder({});
    EXPECT_FALSE(Resources::Load("voices/amy.config"));
}

TEST_F(ResourcesTest, MissingKeysGiveNothingWithoutAnError) {
    testing_support::LogCapture log;
    // The key "voices" names a directory that does exist, but a directory is not a resource.
    for (const char* key : {"voices/bob.config", "voices", "nothing"}) {
        EXPECT_FALSE(Resources::Load(key)) << key;
        EXPECT_FALSE(Resources::LoadText(key)) << key;
        EXPECT_FALSE(Resources::Exists(key)) << key;
    }
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(ResourcesTest, KeysThatCouldLeaveTheFolderAreRefused) {
    // Some of these would reach the outside file, others only spell an inside file in an unusual
    // way; both are refused by form. The last key needs its length of 34 (17 characters, the zero
    // byte, 16 more), because without it the string would end at the zero byte and become a valid
    // key.
    const std::vector<std::string> keys = {
        "../secret.txt",
        "voices/../../secret.txt",
        "voices/..",
        dir.Path().string() + "/secret.txt",
        "..\\secret.txt",
        "voices\\amy.config",
        "",
        "./voices/amy.config",
        "voices//amy.config",
        "voices/amy.config/",
        std::string("voices/amy.config\0../../secret.txt", 34),
    };
    for (const auto& key : keys) {
        testing_support::LogCapture log;
        EXPECT_FALSE(Resources::Load(key)) << key;
        EXPECT_FALSE(Resources::LoadText(key)) << key;
        EXPECT_FALSE(Resources::Exists(key)) << key;
        EXPECT_FALSE(Resources::RegisterText(key, "x")) << key;
        // Four calls, one error each: LoadText must not log a second time for the load it is built
        // on.
        EXPECT_EQ(log.Errors(), 4) << key;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused")) << key;
    }
}

TEST_F(ResourcesTest, ClearForgetsRegistrationsAndTheFolder) {
    Resources::RegisterText("a", "1");
    Resources::RegisterFactory("b", [] { return Resources::Bytes{2}; });
    Resources::Clear();
    EXPECT_FALSE(Resources::Exists("a"));
    EXPECT_FALSE(Resources::Exists("b"));
    // No registration ever covered this key, so its absence shows that the folder was forgotten
    // too.
    EXPECT_FALSE(Resources::Exists("voices/amy.config"));
    EXPECT_EQ(Resources::Folder(), fs::path());
}

}  // namespace

namespace {

TEST_F(ResourcesTest, AFileKeyReadsItsFileAtEveryLoadAndIsAbsentWhileTheFileIs) {
    const fs::path model = dir.Path() / "downloads" / "voice.onnx";
    // The path lies beside the resource folder, not in it, and need not exist yet. The key rules
    // apply to the key and not to the path, which is why "../escape" is refused below with the
    // same path.
    ASSERT_TRUE(Resources::RegisterFile("voices/neural", model));
    testing_support::LogCapture log;
    EXPECT_FALSE(Resources::Exists("voices/neural")) << "the file is not there yet";
    EXPECT_FALSE(Resources::Load("voices/neural"));
    EXPECT_TRUE(log.Contains("cannot be read"));

    fs::create_directories(model.parent_path());
    Write(model, "first");
    EXPECT_TRUE(Resources::Exists("voices/neural"));
    EXPECT_EQ(Resources::LoadText("voices/neural"), "first");
    Write(model, "second");
    EXPECT_EQ(Resources::LoadText("voices/neural"), "second") << "nothing is kept between loads";
    EXPECT_FALSE(Resources::RegisterFile("../escape", model));
}

}  // namespace
