// A character's memory in the game scene: the conversation through the chat window's button, the
// completion client against a loopback server that answers the character's lines and the folds,
// and the settings store in the test's data folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/Button.h"
#include "src/cloud/FirestoreManager.h"
#include "src/conversation/CharacterMemory.h"
#include "src/conversation/ChatConversation.h"
#include "src/conversation/MemoryFold.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/PlayerCustomize.h"
#include "src/conversation/NPCBehaviour.h"
#include "src/conversation/OpenAI.h"
#include "src/data/UserDataJson.h"
#include "src/economy/GameNetwork.h"
#include "src/economy/LimitStamina.h"
#include "src/game/MenuGame.h"
#include "src/game/PanelRoom.h"
#include "src/game/PlayerGame.h"
#include "tests/app/GameSceneFixture.h"
#include "tests/app/MemorySummariser.h"
#include "tests/support/LocalCloud.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StepUntil.h"

namespace {

using Scripts::NPC::CharacterMemory;
using Scripts::NPC::MemoryFold;
using Scripts::Player::PlayerCustomize;
using Scripts::UI::MenuGame;
using testing_support::Completion;
using testing_support::IsFold;
using testing_support::LoopbackHttpServer;
using testing_support::PromptOf;
using testing_support::Summarise;

// Scene 1 headless with Nova alone in her room; the server answers "Reply N" to the N-th line and
// a summary to each fold. Folds can be failed or held back on their own.
class MemoryTest : public testing_support::GameSceneFixture {
protected:
    MemoryTest()
        : backend(std::make_unique<engine::HeadlessBackend>(app())),
          cloud(dataDir() / "cloud"),
          server([this](const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
              std::unique_lock lock(mutex);
              if (!IsFold(seen)) {
                  res.set_content(Completion(" Reply " + std::to_string(++answered)), "application/json");
                  return;
              }
              ++folds;
              changed.notify_all();
              changed.wait(lock, [this] { return !holdFolds; });
              if (failFolds > 0) {
                  --failFolds;
                  res.status = 500;
                  return;
              }
              res.set_content(Completion(Summarise(PromptOf(seen))), "application/json");
          }) {}
    void ReleaseBackend() override {
        {
            std::lock_guard lock(mutex);
            holdFolds = false;
        }
        changed.notify_all();
        backend.reset();
    }

    // The start menu's own document with Nova in it, then the game entered.
    void Enter(const std::string& provider = "azure", bool memory = true) {
        ASSERT_TRUE(LoadGameScene());
        auto* keeper = Scripts::Player::PlayerGame::instance.get();
        keeper->UpdateData();
        auto doc = nlohmann::json::parse(Scripts::Data::UserDataJson::Write(*keeper->userData));
        doc["characters"][0]["name"] = "Nova";
        doc["characters"][0]["description"] = "Nova is a cheerful painter.";
        store->SetString(keeper->saveUserKey, doc.dump());
        Begin(provider, memory);
    }
    // The game scene built from the save, as a new run of the program starts it.
    void Begin(const std::string& provider = "azure", bool memory = true) {
        ASSERT_TRUE(app().scenes().LoadSceneImmediate(1));
        Step();
        client = Scripts::NPC::OpenAI::instance.get();
        ASSERT_TRUE(client);
        client->apiKey = "loopback-key";
        client->endpoint = server.Url("/");
        client->provider = provider;
        client->memory = memory;
        varnel::Cloud::FirestoreManager::instance->ConnectCloudStore();
        MenuGame::instance->StartGame(true);
        auto* network = Scripts::Player::PlayerGame::instance->network.get();
        ASSERT_TRUE(network);
        ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return network->userData.has_value(); }));
        Step();
        nova = Scripts::Player::PlayerGame::instance->listCharacter.at(0).get();
        ASSERT_TRUE(nova && nova->npc);
        chat = app().scenes().GetActiveScene()->FindObjectOfType<Varnel::ChatConversation>(true);
        ASSERT_TRUE(chat);
        nova->npc->OpenChat();
    }

    // One line through the chat window's button (the energy topped up first) until its reply is
    // in, and then (with `settle`) until the fold it started has answered too.
    void Say(const std::string& line, bool settle = true) {
        MenuGame::instance->limitStamina->ChargeFullStamina();
        chat->inputChat->SetText(line);
        chat->buttonChat->onClick.Invoke();
        const auto& messages = nova->npc->messages;
        ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return !messages.empty() && messages.back().role == "AI"; }));
        if (settle) {
            ASSERT_TRUE(Settle());
        }
        Step();
    }
    bool Settle() {
        return testing_support::StepUntil(app(), [] { return engine::WebRequest::ActiveCount() == 0; });
    }
    CharacterMemory Stored(const std::string& name = "Nova") { return CharacterMemory::Load(*store, name); }
    std::vector<LoopbackHttpServer::Seen> Requests(bool foldRequests) {
        std::vector<LoopbackHttpServer::Seen> out;
        for (auto& seen : server.Requests())
            if (IsFold(seen) == foldRequests) out.push_back(std::move(seen));
        return out;
    }
    void HoldFolds(bool held) {
        {
            std::lock_guard lock(mutex);
            holdFolds = held;
        }
        changed.notify_all();
    }
    bool WaitForFolds(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return folds >= count; });
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
    testing_support::LocalCloud cloud;
    std::mutex mutex;
    std::condition_variable changed;
    int answered = 0;
    int folds = 0;
    int failFolds = 0;
    bool holdFolds = false;
    LoopbackHttpServer server;
    Scripts::NPC::OpenAI* client = nullptr;
    PlayerCustomize* nova = nullptr;
    Varnel::ChatConversation* chat = nullptr;
};

class MemoryProviderTest : public MemoryTest, public testing::WithParamInterface<const char*> {};

// Forty lines, the second of them a fact: by the fortieth it has long left the dialogue, and the
// memory that goes out after the description still holds it.
TEST_P(MemoryProviderTest, FortyLinesLaterTheFactOfLineTwoIsStillInThePrompt) {
    Enter(GetParam());
    for (int i = 1; i <= 40; ++i) Say(i == 2 ? "My cat is called Biscuit." : "Line " + std::to_string(i) + ", how are you?");

    const CharacterMemory memory = Stored();
    EXPECT_NE(memory.text.find("My cat is called Biscuit."), std::string::npos) << memory.text;
    EXPECT_LE(memory.text.size(), MemoryFold::kMaxChars);
    EXPECT_LT(memory.queue.size(), MemoryFold::kFoldLines) << "every full batch was folded";

    const auto lines = Requests(false);
    ASSERT_EQ(lines.size(), 40u);
    const std::string last = PromptOf(lines.back());
    const std::string description = "Nova is a cheerful painter.\nWhat Nova remembers: " + memory.text + "\n\n";
    ASSERT_TRUE(last.starts_with(description)) << last.substr(0, 400);
    EXPECT_EQ(last.find("Human: My cat"), std::string::npos) << "line 2 left the dialogue long ago";
    EXPECT_TRUE(last.ends_with("\nHuman: Line 40, how are you?"));

    // Every dropped line went to exactly one fold, oldest first: the folds' lines, joined, are the
    // dialogue's lines from the first on.
    std::vector<std::string> folded;
    for (const auto& fold : Requests(true)) {
        const std::string prompt = PromptOf(fold);
        static const std::regex said("\n(Player|Nova): ([^\n]*)");
        for (auto it = std::sregex_iterator(prompt.begin(), prompt.end(), said); it != std::sregex_iterator(); ++it)
            folded.push_back((*it)[2]);
    }
    ASSERT_GE(folded.size(), 8u);
    EXPECT_EQ(folded[0], "Line 1, how are you?");
    EXPECT_EQ(folded[1], "Reply 1");
    EXPECT_EQ(folded[2], "My cat is called Biscuit.");
    for (size_t i = 0; i < folded.size(); ++i)
        EXPECT_EQ(folded[i], i % 2 ? "Reply " + std::to_string(i / 2 + 1)
                                   : (i == 2 ? "My cat is called Biscuit." : "Line " + std::to_string(i / 2 + 1) + ", how are you?"));
}

INSTANTIATE_TEST_SUITE_P(Providers, MemoryProviderTest, testing::Values("azure", "openai"));

// With the memory off nothing is queued or folded, and every request is the dialogue's alone,
// byte for byte, even for a character that has a memory from before.
TEST_F(MemoryTest, OffTheRequestsAreTheDialoguesByteForByte) {
    Enter("azure", false);
    CharacterMemory before{"Sam has a cat called Biscuit.", {}};
    ASSERT_TRUE(before.Save(*store, "Nova"));
    std::vector<std::pair<std::string, std::string>> history;
    std::vector<std::string> expected;
    for (int i = 1; i <= 10; ++i) {
        const std::string line = "Line " + std::to_string(i);
        Say(line);
        history.emplace_back("Human", line);
        std::string prompt = "Nova is a cheerful painter.\n";
        for (const auto& [role, content] : history) prompt += "\n" + role + ": " + content;
        expected.push_back("{\"prompt\":" + nlohmann::json(prompt).dump() +
                           ",\"max_tokens\":256,\"temperature\":0.9,\"frequency_penalty\":0.0,\"presence_penalty\":0.6,"
                           "\"top_p\":1.0,\"best_of\":1,\"stop\":\"[\\\" Human:\\\", \\\" AI:\\\"]\"}");
        // The reply, then one entry off the front once there are three or more.
        history.emplace_back("AI", "Reply " + std::to_string(i));
        if (history.size() >= 3) history.erase(history.begin());
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), expected.size()) << "no fold was asked for";
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(requests[i].body, expected[i]) << "request " << i + 1;
    EXPECT_EQ(Stored().text, before.text);
    EXPECT_TRUE(Stored().queue.empty());
}

// A fold that fails leaves its lines queued in the store; the next one folds them with the newer
// ones. The memory is there after a restart, and goes out with the first line of the new run.
TEST_F(MemoryTest, AFailedFoldLosesNothingAndTheMemorySurvivesARestart) {
    Enter();
    failFolds = 1;
    for (int i = 1; i <= 5; ++i) Say(i == 1 ? "My sister lives in Lisbon." : "Line " + std::to_string(i));
    ASSERT_EQ(Requests(true).size(), 1u) << "five replies drop four lines: one fold";
    EXPECT_EQ(Stored().text, "");
    ASSERT_EQ(Stored().queue.size(), 4u) << "the failed fold's lines wait";
    EXPECT_EQ(Stored().queue[0].content, "My sister lives in Lisbon.");

    Say("Line 6");
    const auto folds = Requests(true);
    ASSERT_EQ(folds.size(), 2u);
    EXPECT_NE(PromptOf(folds[1]).find("\nPlayer: My sister lives in Lisbon.\nNova: Reply 1\n"), std::string::npos);
    EXPECT_TRUE(PromptOf(folds[1]).ends_with("\nPlayer: Line 3\n\nWhat Nova remembers now:")) << "the newer line goes with them";
    EXPECT_EQ(Stored().text, "The player said: My sister lives in Lisbon.");
    EXPECT_TRUE(Stored().queue.empty());

    // A new run: the scene again, a new character model with an empty dialogue.
    Begin();
    Say("Do you remember?");
    const std::string prompt = PromptOf(Requests(false).back());
    EXPECT_EQ(prompt,
              "Nova is a cheerful painter.\nWhat Nova remembers: The player said: My sister lives in Lisbon.\n\nHuman: Do you "
              "remember?");
}

// The fold is a request of its own in the background: while it is on its way the player talks on
// and the replies come; its lines stay queued until it answers.
TEST_F(MemoryTest, TheFoldRunsBehindTheConversation) {
    Enter();
    HoldFolds(true);
    for (int i = 1; i <= 5; ++i) Say(i == 1 ? "My dog is called Rex." : "Line " + std::to_string(i), false);
    ASSERT_TRUE(WaitForFolds(1));
    EXPECT_TRUE(nova->npc->Folding());
    Say("Line 6", false);
    Say("Line 7", false);
    EXPECT_EQ(answered, 7) << "the replies came while the fold was held";
    EXPECT_EQ(nova->npc->messages.back().content, "Reply 7");
    EXPECT_EQ(Stored().queue.size(), 6u);
    EXPECT_EQ(Requests(true).size(), 1u) << "one fold at a time";

    HoldFolds(false);
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return !nova->npc->Folding(); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Requests(true).size(), 1u) << "two lines left: too few for another fold yet";
    EXPECT_EQ(Stored().queue.size(), 2u);
    EXPECT_EQ(Stored().queue[0].content, "Line 3");
    EXPECT_EQ(Stored().text, "The player said: My dog is called Rex.");
}

// The room panel offers the memory on the creator's Memory page only for a character it edits,
// with the memory on, and the page holds what the character remembers.
TEST_F(MemoryTest, TheCreatorOffersTheMemoryOnlyWhenACharacterIsEdited) {
    Enter();
    ASSERT_TRUE((CharacterMemory{"Sam likes tea.", {}}).Save(*store, "Nova"));
    auto* creator = MenuGame::instance->characterCreator.get();
    auto* panel = app().scenes().GetActiveScene()->FindObjectOfType<Scripts::UI::Build::PanelRoom>(true);
    ASSERT_TRUE(creator && panel && creator->btnMemory && creator->memoryPage && creator->inputMemory);
    struct Case {
        const char* what;
        bool memory;
        bool edit;
        bool shown;
    };
    for (const Case& c : {Case{"a new character", true, false, false}, Case{"Nova edited", true, true, true},
                          Case{"Nova edited with the memory off", false, true, false}}) {
        client->memory = c.memory;
        panel->gameObject()->SetActive(true);
        panel->OpenCharacterCreator(c.edit ? nova : nullptr);
        Step(2);
        EXPECT_EQ(creator->btnMemory->activeSelf(), c.shown) << c.what;
        EXPECT_FALSE(creator->memoryPage->activeSelf()) << c.what;
        EXPECT_EQ(creator->OfferedMemory().value_or("none"), c.shown ? "Sam likes tea." : "none") << c.what;
        if (c.shown) {
            EXPECT_EQ(creator->textMemoryTitle->text, "What Nova remembers of your talks");
            creator->ToggleMemory();
            EXPECT_TRUE(creator->memoryPage->activeSelf());
            EXPECT_EQ(creator->textBtnMemory->text, "Looks");
        }
        creator->Open(false);
        Step(60);
    }
}

// A deleted character's memory goes with its chat history.
TEST_F(MemoryTest, DeletingTheChatForgetsTheMemory) {
    Enter();
    ASSERT_TRUE((CharacterMemory{"Sam likes tea.", {{"Human", "Hi"}}}).Save(*store, "Nova"));
    ASSERT_TRUE((CharacterMemory{"Bea paints.", {}}).Save(*store, "Bea"));
    nova->npc->DeleteChat();
    EXPECT_FALSE(store->HasKey(CharacterMemory::Key("Nova")));
    EXPECT_EQ(Stored("Bea").text, "Bea paints.");
}

}  // namespace
