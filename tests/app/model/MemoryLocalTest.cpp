// The memory with the game's own language model (the hub's test model, made ready by the model
// fixture): the lines the context leaves out are named before the model sees the prompt, and a
// game with no completion service folds its characters' memories with the same model.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "platform/llm/LocalModel.h"
#include "src/conversation/CharacterMemory.h"
#include "src/conversation/MemoryFold.h"
#include "src/conversation/OpenAI.h"
#include "tests/app/GameProcess.h"
#include "tests/app/SavedHouse.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"

namespace {

using Scripts::NPC::Chat;
using Scripts::NPC::CharacterMemory;
using Scripts::NPC::MemoryFold;
using Scripts::NPC::OpenAI;

constexpr const char* kRepo = "HuggingFaceTB/SmolLM2-135M-Instruct";

class Speaker : public engine::Cloneable<Speaker> {};

class MemoryLocalTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        auto settings = platform::models::HubSettings::FromEnvironment();
        settings.offline = true;
        platform::llm::LocalSettings local;
        local.model = kRepo;
        local.threads = 2;
        local.contextTokens = 256;
        local.maxTokens = 32;
        model = std::make_shared<platform::llm::LocalModel>(
            local, std::make_shared<platform::models::ModelDownloads>(std::make_shared<platform::models::ModelHub>(settings)));
        platform::llm::LocalModel::SetShared(model);
        engine::BuildScope scope;
        client = engine::GameObject::Create("OpenAI")->AddComponent<OpenAI>();
        client->provider = "local";
        speaker = engine::GameObject::Create("Nova")->AddComponent<Speaker>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        platform::llm::LocalModel::SetShared(nullptr);
    }

    std::shared_ptr<platform::llm::LocalModel> model;
    OpenAI* client = nullptr;
    Speaker* speaker = nullptr;
};

// A dialogue far longer than the context: the request says how many of its oldest lines do not
// fit, and leaves them out itself, so the model drops nothing more and still answers.
TEST_F(MemoryLocalTest, TheLinesTheContextLeavesOutAreNamedAndTheRestFits) {
    std::vector<Chat> dialogue;
    for (int i = 1; i <= 30; ++i)
        dialogue.emplace_back(i % 2 ? "Human" : "AI", "This is line " + std::to_string(i) + " of a long talk about painting the sea.");
    std::optional<size_t> leftOut;
    std::optional<std::string> reply;
    std::optional<std::string> failure;
    speaker->StartCoroutine(client->ChatAsync(
        "Nova is a cheerful painter.", dialogue, [&](std::string text) { reply = std::move(text); }, {},
        [&](std::string line) { failure = std::move(line); }, [&](size_t count) { leftOut = count; }));
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return reply || failure; }, 0, std::chrono::seconds(300)));
    ASSERT_FALSE(failure) << *failure;
    ASSERT_TRUE(leftOut);
    EXPECT_GT(*leftOut, 10u);
    EXPECT_LT(*leftOut, dialogue.size() - 1) << "the newest lines go out";
    EXPECT_EQ(model->Loaded()->LastStats().droppedTurns, 0) << "the model found nothing more to leave out";

    // And no fewer would do: with one line more the prompt leaves no room for the reply.
    const auto& loaded = *model->Loaded();
    std::vector<platform::llm::ChatTurn> turns{{"system", "Nova is a cheerful painter."}};
    for (const Chat& line : dialogue) turns.push_back({line.role == "AI" ? "assistant" : "user", line.content});
    const auto promptTokens = [&](size_t dropped) {
        std::vector<platform::llm::ChatTurn> kept{turns.front()};
        kept.insert(kept.end(), turns.begin() + 1 + static_cast<std::ptrdiff_t>(dropped), turns.end());
        return static_cast<int>(loaded.Tokenize(*loaded.FormatPrompt(kept), true).size());
    };
    EXPECT_LE(promptTokens(*leftOut), 256 - 32);
    EXPECT_GT(promptTokens(*leftOut - 1), 256 - 32);
}

// No completion service is set up: the player talks and the game's own model folds what falls out
// of the prompt into a memory of at most 600 characters; nothing that fell out is lost on the way.
TEST(MemoryLocalRunTest, WithoutAServiceTheGamesOwnModelFoldsTheMemory) {
    testing_support::TempDir dir;
    const auto data = dir.Path() / "data";
    ASSERT_TRUE(testing_support::SeedSave(data));
    std::string script = "frames 2\ncall start-game\nwait 1\ntap **/toggleChat\nwait 1.2\n";
    // Ten lines (the energy refilled halfway): the model's answers vary from run to run, and a fold
    // whose answer is no summary leaves its lines for the next, so there are several chances.
    const char* lines[] = {"Hi Nova, I am Sam.", "My cat is called Biscuit.", "I promise to bring you paints tomorrow.",
                           "What shall we paint?", "Let us paint the sea.", "I live by the harbour.", "Do you like boats?",
                           "My sister is called Ana.", "She paints too.", "See you tomorrow!"};
    for (int i = 0; i < 10; ++i) {
        if (i == 5) script += "advance-clock 3600\n";
        script += std::string("tap **/inputChat\ntype ") + lines[i] + "\ntap **/buttonChat\nwait 2\n";
    }
    script += "wait 2\nquit\n";
    std::ofstream(dir.Path() / "talk.script") << script;
    const std::string environment =
        "COMPANION_OPENAI_API_KEY= COMPANION_OPENAI_ENDPOINT= COMPANION_LOCAL_MODEL=HuggingFaceTB/SmolLM2-135M-Instruct "
        "COMPANION_LOCAL_THREADS=2 COMPANION_LOCAL_MAX_TOKENS=48 HF_HUB_OFFLINE=1";
    const auto run = testing_support::RunGame("--headless --fast --frames 20000 --data-dir " + data.string() + " --script " +
                                                  (dir.Path() / "talk.script").string(),
                                              testing_support::Capture::OutputAndErrors, environment);
    ASSERT_EQ(run.status, 0) << run.output;

    auto store = engine::SettingsStore::Open(data).ValueOr(nullptr);
    std::ifstream log(data / "companion-house.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(store->HasKey(CharacterMemory::Key("Nova"))) << text;
    const CharacterMemory memory = CharacterMemory::Load(*store, "Nova");
    EXPECT_FALSE(memory.text.empty()) << text;
    EXPECT_LE(memory.text.size(), 4 * MemoryFold::kMaxChars);
    EXPECT_EQ(memory.text, MemoryFold::Clean(memory.text)) << "kept as cleaned: one line, at most 600 characters";
    // Ten replies drop nine lines: each is folded or still queued.
    size_t folded = 0;
    static const std::regex remembered("Nova remembers ([0-9]+) lines? more");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), remembered); it != std::sregex_iterator(); ++it)
        folded += std::stoul((*it)[1]);
    EXPECT_EQ(folded + memory.queue.size(), 9u) << text;
    EXPECT_NE(text.find("NPCBehaviour: Nova remembers "), std::string::npos) << text;
}

}  // namespace
