/*
 * Runs the headless program twice over one data folder, first to hold a chat and then to dump the
 * scene, and reads the bubbles back from the dumped JSON. The two runs share nothing but that
 * folder, so what the second one shows must have been stored by the first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::Capture;
using testing_support::ReadFile;
using testing_support::RunGame;

int Play(const testing_support::TempDir& dir, const std::string& name, const std::string& script) {
    const auto file = dir.Path() / (name + ".script");
    // The stream is a temporary that closes at the end of this statement, so the script is
    // completely on disk before the program reads it.
    std::ofstream(file) << script;
    return RunGame("--headless --fast --frames 2000 --data-dir " + dir.Str() + " --script " + file.string(), Capture::Nothing)
        .status;
}

// The size check comes first because the subtraction would wrap around for a string shorter than
// the ending.
bool EndsWith(const std::string& s, const std::string& end) {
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
    ASSERT_EQ(Play(dir, "look", "frames 2\ncall chat-open Ann\nwait 1.2\ndump-scene " + (dir.Path() / "scene.json").string() + "\nquit\n"),
              0);

    const nlohmann::json scene = nlohmann::json::parse(ReadFile(dir.Path() / "scene.json"));
    std::vector<std::string> rows;
    std::vector<float> rowY;
    std::vector<std::string> texts;
    for (const auto& object : scene["objects"]) {
        const std::string path = object["path"];
        if (path.find("/contentMessage/") == std::string::npos) continue;
        // 16 is the length of "/contentMessage/", so the rest starts with the bubble's own name.
        const std::string rest = path.substr(path.find("/contentMessage/") + 16);
        // A rest without a slash, such as "yourMessagePrefab", is a bubble itself;
        // "yourMessagePrefab/Bubble/text" lies inside one and only gives its text.
        if (rest.find('/') == std::string::npos) {
            rows.push_back(rest);
            rowY.push_back(object["screenRect"]["y"]);
        } else if (EndsWith(rest, "/Bubble/text") || EndsWith(rest, "/Bubble/textLegacy")) {
            texts.push_back(object["text"]);
        }
    }
    // The list runs from the newest to the oldest: picture, three, two, one. The picture adds no
    // text, hence four rows but three texts.
    EXPECT_EQ(rows, (std::vector<std::string>{"otherMessageImagePrefab", "yourMessagePrefab", "otherMessagePrefab",
                                              "yourMessagePrefab"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"three", "two", "one"}));
    for (size_t i = 1; i < rowY.size(); ++i) EXPECT_GT(rowY[i], rowY[i - 1]) << "row " << i << " is above the newer one";
}

}  // namespace
