/*
 * Plays one exchange with a character in the real program, as a separate process without a window.
 * A script taps, types and checks the screen, while a local server stands in for the completion
 * service and records what it was asked. The save, the script and the config are written to a
 * temporary folder before the run. Afterwards the exit status speaks for the script, and the
 * recorded request shows the path and the prompt for each provider.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "tests/app/GameProcess.h"
#include "tests/app/SavedHouse.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::LoopbackHttpServer;

// The player's side only: the toggle, the field, the send button; the reply must come from the
// server, be typed out and stored, and the energy go down by one.
const char* kScript = R"(frames 2
call start-game
wait 1
expect-text **/textStamina ^5$
tap **/toggleChat
wait 1.2
expect-text **/nameChat ^Nova$
tap **/inputChat
type Hello! What did you do today?
tap **/buttonChat
expect-text **/contentMessage/yourMessagePrefab/Bubble/textLegacy ^Hello! What did you do today\?$
wait 3.5
expect-text **/contentMessage/otherMessagePrefab/Bubble/text ^I painted the garden\.$
expect-text **/textStamina ^<b>4</b>
expect-setting listchat "Nova":\[\{"senderuid":"Player","sendername":"m","text":"Hello! What did you do today\?".*\{"senderuid":"Nova","sendername":"Nova","text":"I painted the garden\."
quit
)";

class ConversationRunTest : public testing::TestWithParam<const char*> {};

// The real program, headless, against a completion server on this machine.
TEST_P(ConversationRunTest, APlayerTalksWithTheCharacterOnScreen) {
    const std::string provider = GetParam();
    LoopbackHttpServer server([](const LoopbackHttpServer::Seen&, httplib::Response& res) {
        // The text starts with a space, as completions often do, while the script expects the
        // bubble and the stored line without it.
        res.set_content(R"({"choices":[{"text":" I painted the garden.","index":0,"finish_reason":"stop"}]})",
                        "application/json");
    });
    testing_support::TempDir dir;
    // The game reads the save as it starts, so the house with Nova must be in the data folder
    // before the run.
    ASSERT_TRUE(testing_support::SeedSave(dir.Path() / "data"));
    std::ofstream(dir.Path() / "talk.script") << kScript;
    std::ofstream(dir.Path() / "config.json")
        << nlohmann::json{{"openai", {{"provider", provider}, {"apiKey", "loopback-key"}, {"model", "local"}}}}.dump();

    const auto run = testing_support::RunGame(
        "--headless --fast --frames 3000 --data-dir " + (dir.Path() / "data").string() + " --config " +
            (dir.Path() / "config.json").string() + " --script " + (dir.Path() / "talk.script").string(),
        testing_support::Capture::OutputAndErrors, "COMPANION_OPENAI_ENDPOINT=" + server.Url("/"));
    // The checks in the script happen inside the other process; their outcome reaches this test
    // through the status, and the output is printed when it is not 0.
    EXPECT_EQ(run.status, 0) << run.output;

    ASSERT_EQ(server.RequestCount(), 1u);
    const auto seen = server.Requests()[0];
    // The providers differ in the address: the openai one uses a fixed path, the azure one names
    // the deployment in it. The prompt must be the same for both.
    EXPECT_EQ(seen.path, provider == "openai" ? "/v1/completions" : "/openai/deployments/babbage/completions");
    EXPECT_EQ(nlohmann::json::parse(seen.body)["prompt"], "Nova is a cheerful painter.\n\nHuman: Hello! What did you do today?");
}

INSTANTIATE_TEST_SUITE_P(Providers, ConversationRunTest, testing::Values("azure", "openai"));

}  // namespace
