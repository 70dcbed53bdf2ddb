/*
 * Checks that the chat outlives the program, by running the game as a separate process several
 * times over one data folder. Each run is driven by a small script that opens a chat, adds or
 * scrolls lines and writes the scene or a setting out as JSON, which the tests then parse. Nothing
 * but the data folder links one run to the next, so what a later run shows must have been stored
 * by an earlier one or seeded by the test. In the dumps the bubbles come newest first, while the
 * stored history is oldest first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/SettingsStore.h"
#include "src/conversation/ChatHistoryJson.h"
#include "tests/app/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::Capture;
using testing_support::ReadFile;
using testing_support::RunGame;

// Writes the script into the data folder under the given name, runs the game on it and returns the
// exit status, which the tests expect to be 0. A second call with the same name would overwrite
// the first script.
int Play(const testing_support::TempDir& dir, const std::string& name, const std::string& script) {
    const auto file = dir.Path() / (name + ".script");
    // The stream is a temporary that closes at the end of this statement, so the script is
    // completely written before the game starts.
    std::ofstream(file) << script;
    return RunGame("--headless --fast --frames 2000 --data-dir " + dir.Str() + " --script " + file.string(), Capture::Nothing)
        .status;
}

bool EndsWith(const std::string& s, const std::string& end) {
    // The length is compared first, because the subtraction would wrap round for a string shorter
    // than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The chat is kept across runs of the program: a second game over the same data folder shows the
// same bubbles in the same order, the newest lowest on screen.
TEST(ChatRestartTest, ASecondRunShowsTheSameBubblesInTheSameOrder) {
    testing_support::TempDir dir;
    ASSERT_EQ(Play(dir, "talk",
                   "frames 2\ncall chat-open Ann\ncall chat-say one\ncall chat-reply two\nwait 3.2\n"
                   "call chat-say three\ncall chat-picture\nquit\n"),
              0);
    // This run says nothing new, so each bubble in its dump comes from what the first run stored.
    ASSERT_EQ(Play(dir, "look", "frames 2\ncall chat-open Ann\nwait 1.2\ndump-scene " + (dir.Path() / "scene.json").string() + "\nquit\n"),
              0);

    const nlohmann::json scene = nlohmann::json::parse(ReadFile(dir.Path() / "scene.json"));
    std::vector<std::string> rows;
    std::vector<float> rowY;
    std::vector<std::string> texts;
    for (const auto& object : scene["objects"]) {
        const std::string path = object["path"];
        if (path.find("/contentMessage/") == std::string::npos) continue;
        // 16 is the length of "/contentMessage/". What is left is either a row's own name, such as
        // "yourMessagePrefab", or a path below it, such as "yourMessagePrefab/Bubble/textLegacy";
        // the slash tells the two apart.
        const std::string rest = path.substr(path.find("/contentMessage/") + 16);
        if (rest.find('/') == std::string::npos) {
            rows.push_back(rest);
            rowY.push_back(object["screenRect"]["y"]);
        } else if (EndsWith(rest, "/Bubble/text") || EndsWith(rest, "/Bubble/textLegacy")) {
            texts.push_back(object["text"]);
        }
    }
    // Newest first: the picture, "three" from the player, "two" from Ann, "one" from the player.
    // The picture's row has no text, so four rows give three texts.
    EXPECT_EQ(rows, (std::vector<std::string>{"otherMessageImagePrefab", "yourMessagePrefab", "otherMessagePrefab",
                                              "yourMessagePrefab"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"three", "two", "one"}));
    // The screen's y grows upwards here, so an older row must have the larger value.
    for (size_t i = 1; i < rowY.size(); ++i) EXPECT_GT(rowY[i], rowY[i - 1]) << "row " << i << " is above the newer one";
}

// The bubbles of a dumped scene's list in list order (the newest first): their texts.
std::vector<std::string> ListTexts(const nlohmann::json& scene) {
    std::vector<std::string> texts;
    for (const auto& object : scene["objects"]) {
        const std::string path = object["path"];
        const auto at = path.find("/contentMessage/");
        if (at == std::string::npos) continue;
        const std::string rest = path.substr(at + 16);
        if (EndsWith(rest, "/Bubble/text") || EndsWith(rest, "/Bubble/textLegacy")) texts.push_back(object["text"]);
    }
    return texts;
}

// A long conversation as a player has it: a chat of 10,000 stored lines (kept by an older
// version as one whole entry) opens on its newest lines with a screenful of bubbles, scrolls to
// its first line and back, takes a new line, and a second run finds all 10,001.
TEST(ChatRestartTest, TenThousandLinesScrollToTheFirstAndBackAndAllComeBackAfterARestart) {
    testing_support::TempDir dir;
    constexpr int kLines = 10000;
    {
        Varnel::ChatDict dict;
        for (int i = 0; i < kLines; ++i)
            dict["Ann"].push_back({i % 2 ? "Ann" : "Player", i % 2 ? "Ann" : "m",
                                   "line " + std::to_string(i) + (i % 3 ? ", and a few more words to wrap the bubble onto two lines" : ""),
                                   "1/3/2026 2:30:00 PM", false});
        // A store that cannot be opened becomes null and stops the test here. The block confines
        // this store to the seeding, ahead of the first run over the same folder.
        auto store = engine::SettingsStore::Open(dir.Path()).ValueOr(nullptr);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->SetString("listchat", Varnel::ChatHistoryJson::Write(dict)));
    }
    auto file = [&](const char* name) { return (dir.Path() / name).string(); };
    std::string toOldest;
    // The jump to the oldest line is repeated six times with four frames after each, which gives
    // the list time to build the bubbles it has come to.
    for (int i = 0; i < 6; ++i) toOldest += "call chat-scroll oldest\nframes 4\n";
    ASSERT_EQ(Play(dir, "scroll",
                   "frames 2\ncall chat-open Ann\nwait 1.2\ndump-scene " + file("newest.json") +
                       "\ndrag 540 900 540 1500 0.4\nwait 0.5\n" + toOldest + "dump-scene " + file("oldest.json") +
                       "\ncall chat-scroll newest\nframes 4\ndump-scene " + file("back.json") +
                       "\ncall chat-say The line after ten thousand\nframes 2\nquit\n"),
              0);
    ASSERT_EQ(Play(dir, "again",
                   "frames 2\ncall chat-open Ann\nwait 1.2\ndump-scene " + file("again.json") + "\ndump-setting listchat " +
                       file("stored.json") + "\nquit\n"),
              0);

    const auto newest = ListTexts(nlohmann::json::parse(ReadFile(dir.Path() / "newest.json")));
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(newest.front().substr(0, 9), "line 9999");
    EXPECT_LT(newest.size(), 60u) << "bubbles for what is in view, not for every line";
    const auto oldest = ListTexts(nlohmann::json::parse(ReadFile(dir.Path() / "oldest.json")));
    ASSERT_FALSE(oldest.empty());
    EXPECT_EQ(oldest.back(), "line 0");
    EXPECT_LT(oldest.size(), 60u);
    const auto back = ListTexts(nlohmann::json::parse(ReadFile(dir.Path() / "back.json")));
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.front().substr(0, 9), "line 9999");

    const auto again = ListTexts(nlohmann::json::parse(ReadFile(dir.Path() / "again.json")));
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[0], "The line after ten thousand");
    EXPECT_EQ(again[1].substr(0, 9), "line 9999");
    const nlohmann::json stored = nlohmann::json::parse(ReadFile(dir.Path() / "stored.json"));
    ASSERT_TRUE(stored.contains("json")) << stored.dump().substr(0, 200);
    const auto& ann = stored["json"]["Ann"];
    ASSERT_EQ(ann.size(), static_cast<std::size_t>(kLines + 1));
    EXPECT_EQ(ann[0]["text"], "line 0");
    EXPECT_EQ(ann[kLines]["text"], "The line after ten thousand");
    EXPECT_EQ(ann[kLines]["senderuid"], "Player");
}

}  // namespace
