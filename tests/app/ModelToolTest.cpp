// `companion-house model fetch` and `model list`, run as a player runs them, against a hub on
// loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/GameProcess.h"
#include "tests/platform/models/FakeHub.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::Capture;
using testing_support::FakeHub;
using testing_support::GameRun;
using testing_support::RunGame;

// gtest builds a new fixture for each test, so neither the hub nor the cache folder is shared:
// what one test fetches cannot turn up in another test's list.
class ModelToolTest : public ::testing::Test {
protected:
    ModelToolTest() {
        // The list test reads these sizes back: the JSON text is 19 bytes long and is listed as 19
        // B, and the 200 * 1000 bytes below are listed as 200 kB, so a kB is a thousand bytes
        // here. Changing either file means changing the expected text.
        hub.Add("owner/tiny", "config.json", R"({"hidden_size": 64})", false);
        hub.Add("owner/tiny", "weights/model.bin", FakeHub::Bytes(200 * 1000), true);
    }
    // The hub's variables of the run, every other one of them unset.
    std::string Environment(const std::string& extra = {}) {
        // The extra assignments go last because env lets a later assignment of the same name win:
        // HF_HUB_OFFLINE=1 from a case replaces the 0 set here.
        return "env -u HF_TOKEN -u HF_HOME -u HF_TOKEN_PATH HF_HUB_OFFLINE=0 HF_ENDPOINT=" + hub.hub().Url("") +
               " HF_HUB_CACHE=" + cache.Str() + " " + extra;
    }
    GameRun Run(const std::string& args, Capture capture = Capture::Output, const std::string& extra = {}) {
        return RunGame(args, capture, Environment(extra));
    }

    FakeHub hub;
    testing_support::TempDir cache;
};

TEST_F(ModelToolTest, FetchPrintsTheCachedPathsAndListShowsThem) {
    const GameRun fetched = Run("model fetch owner/tiny config.json weights/model.bin");
    EXPECT_EQ(fetched.status, 0) << fetched.output;
    const std::string snapshot = (cache.Path() / "models--owner--tiny" / "snapshots" / FakeHub::kCommit).string();
    // An exact match: the output has to hold the paths alone, one to a line, in the order the
    // files were named.
    EXPECT_EQ(fetched.output, snapshot + "/config.json\n" + snapshot + "/weights/model.bin\n");

    // Not a terminal: plain lines, no bar redrawn with carriage returns.
    const GameRun again = Run("model fetch owner/tiny weights/model.bin", Capture::OutputAndErrors);
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.output.find("fetching owner/tiny/weights/model.bin\n"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find('\r'), std::string::npos);

    const GameRun listed = Run("model list");
    EXPECT_EQ(listed.status, 0);
    // Both files together are 200019 bytes, which still rounds to 200 kB.
    EXPECT_NE(listed.output.find("owner/tiny  200 kB  (main)"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("200 kB     weights/model.bin"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("19 B       config.json"), std::string::npos) << listed.output;
}

TEST_F(ModelToolTest, ExitStatusesSayWhatWentWrong) {
    struct Case {
        std::string args, extra;
        int status;
        std::string words;
    };
    // Status 1 goes with a well-formed request that could not be met, status 2 with a command line
    // that is refused. The words tie each status to its own reason.
    const std::vector<Case> cases = {
        {"model fetch owner/tiny missing.json", "", 1, "not found"},
        {"model fetch owner/tiny config.json", "HF_HUB_OFFLINE=1", 1, "HF_HUB_OFFLINE"},
        {"model fetch owner/tiny", "", 2, "name the files"},
        {"model fetch ../up config.json", "", 2, "../up"},
        {"model fetch owner/tiny ../../escape", "", 2, ".."},
        {"model remove owner/tiny", "", 2, "unknown model command remove"},
        {"model", "", 2, "usage: companion-house model"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun run = Run(c.args, Capture::OutputAndErrors, c.extra);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.words), std::string::npos) << run.output;
    }
    // None of these failures may have cost a request to the storage host.
    EXPECT_TRUE(hub.CdnRequests().empty());
}

TEST_F(ModelToolTest, AnEmptyCacheListsAsEmpty) {
    const GameRun listed = Run("model list");
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output, "no models in " + cache.Str() + "\n");
}

}  // namespace
