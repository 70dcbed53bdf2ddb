#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "platform/llm/LocalModelFiles.h"
#include "platform/models/HubSettings.h"
#include "platform/models/ModelHub.h"
#include "tests/app/GameProcess.h"
#include "tests/platform/models/FakeHub.h"
#include "tests/app/SavedHouse.h"
#include "tests/support/TempDir.h"

namespace {

// No completion service is set up: the player says hello and the game's own language model (the
// hub's smallest chat model, made ready by the model fixture) answers. The game is entered
// before the start menu greets, so all that the run plays is the reply's voice.
const char* kFirstRun = R"(frames 2
call start-game
wait 1
tap **/toggleChat
wait 1.2
tap **/inputChat
type Hi
tap **/buttonChat
expect-text **/contentMessage/yourMessagePrefab/Bubble/textLegacy ^Hi$
wait 1
expect-text **/contentMessage/otherMessagePrefab/Bubble/text [A-Za-z]
expect-inactive **/waittingOpponent
expect-text **/textStamina ^<b>4</b>
expect-setting listchat "Nova":\[\{"senderuid":"Player","sendername":"m","text":"Hi".*\{"senderuid":"Nova","sendername":"Nova","text":"[^"]+
wait 8
quit
)";

// The next start: both lines are there.
const char* kSecondRun = R"(frames 2
call start-game
wait 1
tap **/toggleChat
wait 1.2
expect-text **/contentMessage/yourMessagePrefab/Bubble/textLegacy ^Hi$
expect-text **/contentMessage/otherMessagePrefab/Bubble/text [A-Za-z]
quit
)";

// A new player's first game, through the screens from a fresh data folder: the creator, the guest
// sign-in, the chat, "Hi". The start menu is left in the first frame, before it greets, and "Hi"
// goes after kSendSeconds of game time (the waits before it), so what the run plays from then on
// is the reply's voice.
constexpr double kSendSeconds = 3.4;
const char* kNewPlayerRun = R"(tap **/btnCreate
wait 0.6
tap **/inputName
type Mira
tap **/btnCreateCharacter
wait 0.6
tap **/btnGuest
wait 1
expect-active **/gameMenu
tap **/toggleChat
wait 1.2
tap **/inputChat
type Hi
tap **/buttonChat
expect-text **/contentMessage/yourMessagePrefab/Bubble/textLegacy ^Hi$
wait 1
expect-text **/contentMessage/otherMessagePrefab/Bubble/text [A-Za-z]
expect-inactive **/waittingOpponent
expect-text **/textStamina ^<b>4</b>
expect-setting listchat "Mira":\[\{"senderuid":"Player","sendername":"[^"]*","text":"Hi".*\{"senderuid":"Mira","sendername":"Mira","text":"[^"]+
wait 8
quit
)";

// The next start goes back into the house: Mira, both lines.
const char* kNewPlayerSecondRun = R"(wait 1
expect-active **/gameMenu
expect-setting UserData "name":"Mira"
tap **/toggleChat
wait 1.2
expect-text **/contentMessage/yourMessagePrefab/Bubble/textLegacy ^Hi$
expect-text **/contentMessage/otherMessagePrefab/Bubble/text [A-Za-z]
quit
)";

// The loudest sample from `fromSeconds` on.
float Loudest(const std::filesystem::path& wav, double fromSeconds = 0) {
    std::ifstream in(wav, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = engine::WavFile::Decode(bytes);
    if (!decoded) return 0;
    const std::size_t from = static_cast<std::size_t>(fromSeconds * decoded->sampleRate) * decoded->channels;
    float peak = 0;
    for (std::size_t i = from; i < decoded->samples.size(); ++i) peak = std::max(peak, std::fabs(decoded->samples[i]));
    return peak;
}

TEST(LocalConversationRunTest, AFreshGameAnswersWithItsOwnModelAndKeepsBothLines) {
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::SeedSave(dir.Path() / "data"));
    std::ofstream(dir.Path() / "first.script") << kFirstRun;
    std::ofstream(dir.Path() / "second.script") << kSecondRun;
    const std::string data = (dir.Path() / "data").string();
    // No completion service anywhere; the model is the test model, read from the hub cache only.
    const std::string environment =
        "COMPANION_OPENAI_API_KEY= COMPANION_OPENAI_ENDPOINT= COMPANION_LOCAL_MODEL=HuggingFaceTB/SmolLM2-135M-Instruct "
        "COMPANION_LOCAL_THREADS=2 HF_HUB_OFFLINE=1";
    const auto first = testing_support::RunGame("--headless --fast --frames 20000 --data-dir " + data + " --audio-out " +
                                                    (dir.Path() / "heard.wav").string() + " --script " +
                                                    (dir.Path() / "first.script").string(),
                                                testing_support::Capture::OutputAndErrors, environment);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_GT(Loudest(dir.Path() / "heard.wav"), 0.05f) << "the reply is heard";

    const auto second = testing_support::RunGame(
        "--headless --fast --frames 2000 --data-dir " + data + " --script " + (dir.Path() / "second.script").string(),
        testing_support::Capture::OutputAndErrors, environment);
    EXPECT_EQ(second.status, 0) << second.output;
}

TEST(LocalConversationRunTest, ANewPlayerCreatesACharacterSaysHiAndHearsTheModelsReply) {
    testing_support::TempDir dir;
    std::ofstream(dir.Path() / "first.script") << kNewPlayerRun;
    std::ofstream(dir.Path() / "second.script") << kNewPlayerSecondRun;
    const std::string data = (dir.Path() / "data").string();
    const std::string environment =
        "COMPANION_OPENAI_API_KEY= COMPANION_OPENAI_ENDPOINT= COMPANION_LOCAL_MODEL=HuggingFaceTB/SmolLM2-135M-Instruct "
        "COMPANION_LOCAL_THREADS=2 HF_HUB_OFFLINE=1";
    const auto heard = dir.Path() / "heard.wav";
    const auto first = testing_support::RunGame("--headless --fast --frames 20000 --data-dir " + data + " --audio-out " +
                                                    heard.string() + " --script " + (dir.Path() / "first.script").string(),
                                                testing_support::Capture::OutputAndErrors, environment);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_GT(Loudest(heard, kSendSeconds - 0.1), 0.05f) << "the reply is heard";
    EXPECT_EQ(Loudest(heard, 0), Loudest(heard, kSendSeconds - 0.1)) << "and nothing before it";

    const auto second = testing_support::RunGame(
        "--headless --fast --frames 2000 --data-dir " + data + " --script " + (dir.Path() / "second.script").string(),
        testing_support::Capture::OutputAndErrors, environment);
    EXPECT_EQ(second.status, 0) << second.output;
}

// The model comes from a hub on loopback (serving the test model's GGUF) into an empty cache. The
// first game's download breaks off every time it is tried: the chat says so, the energy stays
// and the part stays in the cache; the next game asks only for the rest and answers.
TEST(LocalConversationRunTest, ADownloadThatBrokeOffResumesInTheNextGame) {
    // The test model's GGUF as the model fixture left it in the hub cache.
    platform::models::HubSettings settings = platform::models::HubSettings::FromEnvironment();
    settings.offline = true;
    platform::models::ModelHub cached(settings);
    auto gguf = platform::llm::LocalModelFiles::Prepare(cached, *platform::llm::ModelReference::Parse("HuggingFaceTB/SmolLM2-135M-Instruct"));
    ASSERT_TRUE(gguf) << gguf.error().text;
    testing_support::FakeHub hub;
    hub.Add("house/Tiny-Chat-GGUF", "tiny-chat-q8_0.gguf", testing_support::ReadFile(*gguf), true);
    constexpr std::size_t kCut = 8u << 20;
    hub.CutAfter(kCut, 3);

    testing_support::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    const std::string environment = "COMPANION_OPENAI_API_KEY= COMPANION_OPENAI_ENDPOINT= COMPANION_LOCAL_MODEL=house/Tiny-Chat-GGUF "
                                    "COMPANION_LOCAL_THREADS=2 HF_HUB_OFFLINE= HF_TOKEN= HF_ENDPOINT=" + hub.hub().Url("") +
                                    " HF_HOME=" + (dir.Path() / "hf").string() + " HF_HUB_CACHE=" + (dir.Path() / "hf" / "hub").string();
    std::ofstream(dir.Path() / "first.script") << R"(tap **/btnCreate
wait 0.6
tap **/inputName
type Mira
tap **/btnCreateCharacter
wait 0.6
tap **/btnGuest
wait 1
tap **/toggleChat
wait 1.2
tap **/inputChat
type Hi
tap **/buttonChat
wait 1
expect-text **/contentMessage/otherMessagePrefab/Bubble/text the download of house/Tiny-Chat-GGUF/tiny-chat-q8_0\.gguf broke off
expect-inactive **/waittingOpponent
expect-text **/textStamina ^(<b>)?5(</b>)?$
quit
)";
    std::ofstream(dir.Path() / "second.script") << R"(wait 1
tap **/toggleChat
wait 1.2
expect-text **/contentMessage/yourMessagePrefab/Bubble/textLegacy ^Hi$
tap **/inputChat
type Hi again
tap **/buttonChat
wait 1
expect-text **/contentMessage/otherMessagePrefab/Bubble/text [A-Za-z]
expect-text **/textStamina ^<b>4</b>
quit
)";
    // The packed voice: nothing but the model comes from this hub.
    const auto config = dir.Path() / "config.json";
    std::ofstream(config) << R"({"voice": {"model": "voices/en-female-1"}})";
    const std::string args = "--headless --fast --frames 20000 --data-dir " + data + " --config " + config.string() + " --script ";
    const auto first = testing_support::RunGame(args + (dir.Path() / "first.script").string(),
                                                testing_support::Capture::OutputAndErrors, environment);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(hub.CdnRequests().size(), 3u) << "three tries, each broken off";

    const auto second = testing_support::RunGame(args + (dir.Path() / "second.script").string(),
                                                 testing_support::Capture::OutputAndErrors, environment);
    ASSERT_EQ(second.status, 0) << second.output;
    const auto asked = hub.CdnRequests();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked.back().Header("Range"), "bytes=" + std::to_string(3 * kCut) + "-") << "only the rest is asked for";
}

}  // namespace
