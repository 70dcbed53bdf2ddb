// The real program, headless, as a player meets the memory: a talk long enough for lines to fall
// out of the prompt, the memory read and edited on the creator's Memory page with a new name, a
// restart that talks on with it, and the character asked to leave.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "src/conversation/CharacterMemory.h"
#include "tests/app/GameProcess.h"
#include "tests/app/MemorySummariser.h"
#include "tests/app/SavedHouse.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using Scripts::NPC::CharacterMemory;
using testing_support::LoopbackHttpServer;

std::string Talk(const std::vector<std::string>& lines) {
    std::string script = "frames 2\ncall start-game\nwait 1\ntap **/toggleChat\nwait 1.2\n";
    for (const std::string& line : lines) script += "tap **/inputChat\ntype " + line + "\ntap **/buttonChat\nwait 3\n";
    return script;
}

const std::string kNovasRoom = "frames 2\ncall start-game\nwait 1\ntap **/btnBuild\nwait 0.6\ntap **/Buttons/btnEditRoom/Button\nwait 0.6\n";

// Five lines: four fall out of the prompt and are folded.
const std::string kFirstRun =
    Talk({"Hi Nova!", "My cat is called Biscuit.", "Shall we paint?", "The sea, maybe.", "Lovely."}) +
    "expect-setting memory/Nova ^\\{\"text\":\"The player said: My cat is called Biscuit\\.\",\"queue\":\\[\\]\\}$\nquit\n";

// The Memory page shows it; the player adds to it and renames Nova.
const std::string kSecondRun = kNovasRoom +
                               "tap **/CharacterSwitch/btnEdit\nwait 1\nexpect-active **/btnMemory\n"
                               "expect-inactive **/memoryPage\ntap **/btnMemory\nwait 0.2\n"
                               "expect-text **/inputMemory/Text ^The player said: My cat is called Biscuit\\.$\n"
                               "tap **/inputMemory\nkey End\nkey Backspace\ntype ! Sam loves tea.\ntap **/inputName\ntype na\n"
                               "tap **/btnCreateCharacter\nframes 2\ntap **/btnClosePanelRoom\nwait 0.6\ntap **/btnBuildDone\nwait 0.6\nquit\n";

// The next start, an hour later (the energy is back), remembers under the new name.
const std::string kThirdRun = "advance-clock 3600\n" + Talk({"Do you remember me?"}) + "quit\n";

// Novana leaves, and her memory with her.
const std::string kFourthRun = kNovasRoom + "tap **/CharacterSwitch/btnDelete\nwait 0.6\ntap **/btnOk\nwait 0.8\nquit\n";

TEST(MemoryRunTest, ThePlayerReadsEditsAndRenamesTheMemoryAndItGoesWithTheCharacter) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        const std::string text = testing_support::IsFold(seen) ? testing_support::Summarise(testing_support::PromptOf(seen))
                                                                : " How nice!";
        res.set_content(testing_support::Completion(text), "application/json");
    });
    testing_support::TempDir dir;
    const auto data = dir.Path() / "data";
    ASSERT_TRUE(testing_support::SeedSave(data));
    const std::string environment =
        "COMPANION_OPENAI_ENDPOINT=" + server.Url("/") + " COMPANION_OPENAI_API_KEY=loopback-key";
    const auto play = [&](const std::string& name, const std::string& script) {
        std::ofstream(dir.Path() / name) << script;
        const auto run = testing_support::RunGame("--headless --fast --frames 4000 --data-dir " + data.string() + " --script " +
                                                      (dir.Path() / name).string(),
                                                  testing_support::Capture::OutputAndErrors, environment);
        EXPECT_EQ(run.status, 0) << name << "\n" << run.output;
    };
    const auto stored = [&](const std::string& name) {
        auto store = engine::SettingsStore::Open(data).ValueOr(nullptr);
        return store->HasKey(CharacterMemory::Key(name)) ? std::optional(CharacterMemory::Load(*store, name)) : std::nullopt;
    };

    play("first.script", kFirstRun);
    play("second.script", kSecondRun);
    EXPECT_FALSE(stored("Nova"));
    ASSERT_TRUE(stored("Novana"));
    EXPECT_EQ(stored("Novana")->text, "The player said: My cat is called Biscuit! Sam loves tea.");

    play("third.script", kThirdRun);
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(testing_support::PromptOf(requests.back()),
              "Nova is a cheerful painter.\nWhat Novana remembers: The player said: My cat is called Biscuit! Sam loves tea.\n\n"
              "Human: Do you remember me?");

    play("fourth.script", kFourthRun);
    EXPECT_FALSE(stored("Novana"));
    auto store = engine::SettingsStore::Open(data).ValueOr(nullptr);
    EXPECT_EQ(store->GetString("UserData").find("Novana"), std::string::npos) << "she left";
}

}  // namespace
