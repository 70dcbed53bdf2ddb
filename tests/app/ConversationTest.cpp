/*
 * Tests the talk with the characters in scene 1 inside one process, with a local server in place
 * of the completion and picture services. Enter comes first: it builds a saved house with Nova and
 * Bea, points the client at the server and starts the game. A test then opens a chat, types and
 * sends, lets the requests end with Settle, and looks at the prompts received, the bubbles, the
 * stored history, the energy and the coins. The server answers on its own threads, so its counter
 * and failure switch are read under a mutex. Several tests replace the endpoint with a server of
 * their own to stream, refuse or fail.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/assets/characters/CharacterAnimation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/resources/Resources.h"
#include "platform/speech/DefaultVoices.h"
#include "platform/speech/EspeakSpeechEngine.h"
#include "src/cloud/FirestoreManager.h"
#include "src/conversation/ChatConversation.h"
#include "src/conversation/FindOpenChatAI.h"
#include "src/conversation/NPCBehaviour.h"
#include "src/conversation/OpenAI.h"
#include "src/data/UserDataJson.h"
#include "src/economy/GameNetwork.h"
#include "src/economy/LimitStamina.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "src/game/PlayerGame.h"
#include "src/voice/NPCVoice.h"
#include "tests/app/GameSceneFixture.h"
#include "platform/cloud/FirestoreDocumentStore.h"
#include "tests/support/LocalCloud.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StepUntil.h"
#include "src/characters/PlayerCustomize.h"
#include "engine/core/Transform.h"

namespace {

using Scripts::NPC::Chat;
using Scripts::NPC::NPCBehaviour;
using Scripts::Player::PlayerCustomize;
using Scripts::UI::MenuGame;
using testing_support::LoopbackHttpServer;

// The completion service's answer carrying `text` as its one choice.
std::string Completion(const std::string& text) {
    // json::array is spelled out for the list of choices, because the library turns a plain brace
    // list into an object when its entries look like pairs of a key and a value.
    return nlohmann::json{{"id", "cmpl-1"},
                          {"object", "text_completion"},
                          {"choices", nlohmann::json::array({{{"text", text}, {"index", 0}, {"finish_reason", "stop"}}})}}
        .dump();
}

// Shortens each message to the first letter of its role and its content, so a Human line "L1"
// becomes "HL1" and an AI reply becomes "AReply 1". The expected dialogues below are written in
// this form.
std::vector<std::string> Roles(const std::vector<Chat>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.role.substr(0, 1) + m.content);
    return out;
}

// Scene 1 headless with a saved house of two characters (Nova in the first room, Bea in the
// second), the speech engine, and the completion client pointed at a loopback server that answers
// "Reply N" to the N-th request (or fails with 500 while `failing` is set).
class ConversationTest : public testing_support::GameSceneFixture {
protected:
    ConversationTest()
        : backend(std::make_unique<engine::HeadlessBackend>(app())),
          cloud(dataDir() / "cloud"),
          server([this](const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
              // Picture requests are handled first, so they neither use up a reply number nor fail
              // while `failing` is set.
              if (ServePicture(seen, res)) return;
              // The handler runs on a thread of the server, so the counter and the switch are used
              // under the lock.
              std::lock_guard lock(mutex);
              if (failing) {
                  res.status = 500;
                  return;
              }
              // The reply starts with a space on purpose; the tests expect "Reply 1" in the bubble
              // and in the history, so the game has to trim it.
              res.set_content(Completion(" Reply " + std::to_string(++answered)), "application/json");
          }) {
        engine::Resources::Clear();
        // A mixer that plays into nothing, so that spoken clips come to their end as frames pass.
        audio = std::make_unique<engine::AudioSystem>(app(), std::make_unique<engine::NullAudioOutput>());
        platform::speech::RegisterDefaultVoices();
        speech = std::make_shared<platform::speech::EspeakSpeechEngine>();
        // The current engine is a static shared by the whole process. The destructor sets it back
        // to null, so that a later test does not speak through this one's engine.
        Scripts::NPC::NPCVoice::SetCurrentEngine(speech);
    }
    ~ConversationTest() override {
        Scripts::NPC::NPCVoice::SetCurrentEngine(nullptr);
        engine::Resources::Clear();
    }
    void ReleaseBackend() override {
        // Audio goes before the backend, in the reverse of the order in which the constructor made
        // them.
        audio.reset();
        backend.reset();
    }

    // Makes the save, starts the game on it and fills nova, bea, chat, energy and network. Other
    // helpers use these pointers, so each test calls it first. The provider picks the form of
    // request the client sends.
    void Enter(const std::string& provider = "azure") {
        // The start menu's own document, edited: Nova with a blank description, and Bea.
        ASSERT_TRUE(LoadGameScene());
        auto* keeper = Scripts::Player::PlayerGame::instance.get();
        keeper->UpdateData();
        auto doc = nlohmann::json::parse(Scripts::Data::UserDataJson::Write(*keeper->userData));
        doc["characters"][0]["name"] = "Nova";
        doc["characters"][0]["description"] = "   ";
        // The second character is a copy of the first and is then renamed, so it has each field
        // the save needs without the test spelling them out.
        doc["characters"].push_back(doc["characters"][0]);
        doc["characters"][1]["name"] = "Bea";
        doc["characters"][1]["description"] = "A cheerful painter.";
        doc["charactersPos"].push_back(doc["charactersPos"][0]);
        doc["charactersPos"][1]["roomIndex"] = 1;
        // Bea is placed in the room with index 1, so the house needs a second room entry; a copy
        // of the first will do.
        doc["rooms"][0]["items"].push_back(doc["rooms"][0]["items"][0]);
        // The edited document goes straight into the store, and the scene is loaded again so that
        // the game starts from it and not from the start menu's character.
        store->SetString(keeper->saveUserKey, doc.dump());
        ASSERT_TRUE(app().scenes().LoadSceneImmediate(1));
        Step();

        Scripts::NPC::OpenAI* client = Scripts::NPC::OpenAI::instance.get();
        ASSERT_TRUE(client);
        // Set after the second load, on the client instance that the game uses from here on.
        client->apiKey = "loopback-key";
        client->endpoint = server.Url("/");
        client->imageEndpoint = server.Url("/");
        client->provider = provider;
        // The player's account record on this device's cloud: a new account's, read as the game starts.
        varnel::Cloud::FirestoreManager::instance->ConnectCloudStore();
        MenuGame::instance->StartGame(true);
        network = Scripts::Player::PlayerGame::instance->network.get();
        ASSERT_TRUE(network);
        // The record comes from the cloud some frames later. The coin tests change
        // network->userData directly, so it must be there before Enter ends.
        ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return network->userData.has_value(); }));
        Step();
        for (const auto& character : Scripts::Player::PlayerGame::instance->listCharacter) {
            // The house has two characters, so whichever is not Nova is Bea.
            const std::string name = character->characterData->name.value_or("");
            (name == "Nova" ? nova : bea) = character.get();
        }
        ASSERT_TRUE(nova && bea && nova->npc && bea->npc);
        chat = app().scenes().GetActiveScene()->FindObjectOfType<Varnel::ChatConversation>(true);
        energy = MenuGame::instance->limitStamina.get();
        ASSERT_TRUE(chat && energy);
    }

    // The chat of the character on screen, entered through the character controls' toggle.
    void EnterChat() {
        engine::GameObject* toggle = engine::GameObject::Find("toggleChat");
        ASSERT_TRUE(toggle);
        toggle->GetComponent<engine::Toggle>()->SetIsOn(true);
        Step();
    }

    void Type(const std::string& text) { chat->inputChat->SetText(text); }
    // Runs the send button's handlers at once. What happens before the request is answered, such
    // as the player's bubble and the energy being spent, can be checked right after it without a
    // frame.
    void Send() { chat->buttonChat->onClick.Invoke(); }
    // Steps the game until no web request is active and gives false if that does not happen in
    // time. Work that a finished request leaves for a later frame may still be open, so some tests
    // add a Step.
    bool Settle() {
        return testing_support::StepUntil(app(), [] { return engine::WebRequest::ActiveCount() == 0; });
    }
    void UsePictureMode() {
        // The second toggle of the type group is the picture mode. It is found by its place, so
        // reordering the group in the scene would break this.
        chat->chatTypeGroup->transform()->GetChild(1)->gameObject()->GetComponent<engine::Toggle>()->SetIsOn(true);
    }

    // The stored history of one character as (sender, text) pairs.
    std::vector<std::string> Stored(const std::string& name) {
        std::vector<std::string> out;
        const std::string text = store->GetString("listchat");
        if (text.empty()) return out;
        const auto doc = nlohmann::json::parse(text);
        if (!doc.contains(name)) return out;
        for (const auto& message : doc[name]) out.push_back(message["senderuid"].get<std::string>() + ":" +
                                                            message["text"].get<std::string>());
        return out;
    }
    // The names of the list's children in their order, where child 0 is the newest bubble. That is
    // the reverse of the order Stored gives.
    std::vector<std::string> Bubbles() {
        std::vector<std::string> out;
        engine::Transform* list = chat->contentMessage.get();
        for (int i = 0; i < list->childCount(); ++i) out.push_back(list->GetChild(i)->gameObject()->name);
        return out;
    }
    // Counts requests from 0 and throws when there were fewer, so tests settle before they ask for
    // a prompt. It works for completion requests, whose body holds a prompt.
    std::string Prompt(size_t request) {
        return nlohmann::json::parse(server.Requests().at(request).body)["prompt"].get<std::string>();
    }

    // The picture service on the same server: one poll, then a 2x2 PNG.
    bool ServePicture(const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        if (seen.path == "/dalle/text-to-image") {
            res.status = 202;
            res.set_header("Operation-Location", server.Url("/operations/op-1"));
            // Asks the client to wait one second before polling. The tests pass that second as
            // game time with Step(1, 1.0f).
            res.set_header("Retry-after", "1");
            res.set_content(R"({"id":"op-1","status":"NotStarted"})", "application/json");
        } else if (seen.path == "/operations/op-1") {
            res.set_content(nlohmann::json{{"id", "op-1"},
                                           {"status", "Succeeded"},
                                           {"result", {{"contentUrl", server.Url("/pictures/cat.png")}}}}
                                .dump(),
                            "application/json");
        } else if (seen.path == "/pictures/cat.png") {
            engine::Texture2D picture(2, 2);
            picture.SetPixel(1, 1, engine::Color(0, 1, 0, 1));
            const auto png = picture.EncodeToPNG();
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        } else {
            return false;
        }
        return true;
    }

    // The account record as the cloud holds it now.
    std::optional<varnel::Cloud::Data::UserData> CloudRecord() {
        // Two optionals in one: the outer tells whether the callback has come, the inner whether
        // the cloud has a record.
        std::optional<std::optional<varnel::Cloud::Data::UserData>> got;
        varnel::Cloud::FirestoreManager::instance->GetUserData([&](auto data) { got = std::move(data); });
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return got.has_value(); }));
        return got ? *got : std::nullopt;
    }
    // The record with `coins`, in the cloud and in the game.
    void Coins(int coins) {
        // The game's copy is changed first because it is the one written to the cloud. The wait
        // asks for a successful write, so a test begins with the same balance on both sides.
        network->userData->coin = coins;
        std::optional<bool> put;
        varnel::Cloud::FirestoreManager::instance->SetUserData(*network->userData, [&](bool ok) { put = ok; });
        ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return put.has_value() && *put; }));
    }
    // The captions the picture service was asked to draw, in order.
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const auto& seen : server.Requests())
            if (seen.path == "/dalle/text-to-image") out.push_back(nlohmann::json::parse(seen.body)["caption"].get<std::string>());
        return out;
    }
    // Until the picture's poll, download and message are through (one poll a second of game time).
    void AwaitPicture() {
        // Each round lets the requests under way end and then passes one second, which brings on
        // the poll and the steps after it. The last Settle and Step deliver the message.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Settle());
            Step(1, 1.0f);
        }
        ASSERT_TRUE(Settle());
        Step();
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
    std::unique_ptr<engine::AudioSystem> audio;
    testing_support::LocalCloud cloud;
    Scripts::Network::GameNetwork* network = nullptr;
    std::shared_ptr<platform::speech::EspeakSpeechEngine> speech;
    std::mutex mutex;
    int answered = 0;
    bool failing = false;
    // Members are destroyed in reverse order, so the server goes before the mutex, the counter and
    // the switch that its handler uses. Moving it above them would turn that round.
    LoopbackHttpServer server;
    PlayerCustomize* nova = nullptr;
    PlayerCustomize* bea = nullptr;
    Varnel::ChatConversation* chat = nullptr;
    LimitStamina* energy = nullptr;
};

// The save gives Nova three spaces as her description, which must count as blank and become a
// sentence with her name. Bea's written text must pass through unchanged. The reply voice has to
// use the character's own audio source.
TEST_F(ConversationTest, SetupGivesABlankDescriptionTheNameAndKeepsAWrittenOne) {
    Enter();
    EXPECT_EQ(nova->npc->NPCName(), "Nova");
    EXPECT_EQ(nova->npc->NPCInfomation(), "Her name is Nova");
    EXPECT_EQ(bea->npc->NPCInfomation(), "A cheerful painter.");
    EXPECT_EQ(nova->npc->textToVoice->audioSource.get(), nova->voiceSource.get());
}


// The fixture already derives from testing::Test, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ConversationScenario : public ConversationTest, public testing::WithParamInterface<const char*> {};

TEST_P(ConversationScenario, ALineSentIsAnsweredShownStoredAnimatedAndSpoken) {
    Enter(GetParam());
    EnterChat();
    // The toggle opens the chat of whoever is on screen, so the test asks the menu who that is and
    // uses that name and description in its checks.
    PlayerCustomize* shown = MenuGame::instance->FindPlayerCustomize();
    ASSERT_TRUE(shown);
    const std::string name = shown->npc->NPCName();
    EXPECT_EQ(chat->nameChat->text, name);
    EXPECT_TRUE(chat->gameObject()->activeInHierarchy());
    EXPECT_EQ(energy->currentStamina, 5);

    Type("Hello there");
    Send();
    EXPECT_EQ(chat->inputChat->text(), "");
    EXPECT_EQ(energy->currentStamina, 4);
    EXPECT_EQ(haptics.lightTaps, 2) << "the send tap, and the press's own (every button taps)";
    EXPECT_EQ(Bubbles(), (std::vector<std::string>{"yourMessagePrefab"})) << "the player's bubble at once";
    EXPECT_EQ(Stored(name), (std::vector<std::string>{"Player:Hello there"}));

    ASSERT_TRUE(Settle());
    ASSERT_EQ(server.RequestCount(), 1u);
    // The prompt is the character's description, an empty line and the dialogue. The description
    // is sent with the request but is not one of the stored messages.
    EXPECT_EQ(Prompt(0), shown->npc->NPCInfomation() + "\n\nHuman: Hello there");
    EXPECT_EQ(Bubbles(), (std::vector<std::string>{"otherMessagePrefab", "yourMessagePrefab"}));
    EXPECT_EQ(Stored(name), (std::vector<std::string>{"Player:Hello there", name + ":Reply 1"}));
    EXPECT_EQ(Roles(shown->npc->messages), (std::vector<std::string>{"HHello there", "AReply 1"}));

    auto* animator = shown->npc->animator.get();
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->GetBool("Talk"));
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return shown->voiceSource->isPlaying(); }))
        << "the reply is spoken on the character's own voice source";
    // Passes half a second so that the animator can enter the talking state before the gestures
    // layer is checked.
    Step(1, 0.5f);
    EXPECT_TRUE(animator->GetBool("Talk"));
    const int gestures = animator->GetLayerIndex(app::assets::CharacterAnimation::kGesturesLayer);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(gestures).IsName(app::assets::CharacterAnimation::kTalk))
        << "the model talks";
    const float talking = engine::Time::time();
    // Short frames of a sixtieth of a second let the end of Talk be caught to within about one
    // frame.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return !animator->GetBool("Talk"); }, 1.0f / 60));
    EXPECT_FALSE(shown->voiceSource->isPlaying()) << "Talk goes on while the reply is spoken";
    // The clock was read after the half-second step, so that half second is added back: Talk
    // ending 0.5 s after the reading counts as 1.0 s. The limit of 0.99 leaves room for rounding.
    EXPECT_GE(engine::Time::time() - talking + 0.5f, 0.99f) << "and for a second at least";
    Step(1, 0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(gestures).IsName(app::assets::CharacterAnimation::kEmpty))
        << "and the model stops with it";
    EXPECT_EQ(log().Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Providers, ConversationScenario, testing::Values("azure", "openai"));

// A reply streamed by the openai provider: its bubble grows as the words come, "typing..." goes
// with the first of them, each finished sentence is spoken while the rest arrives, one after
// another, and the whole reply is stored and enters the dialogue when it ends.
TEST_F(ConversationTest, AStreamedReplyGrowsItsBubbleAndIsSpokenSentenceBySentence) {
    // One server-sent event: "data: ", the JSON of the piece and an empty line that ends the
    // event.
    const auto event = [](const std::string& text) {
        return "data: " + nlohmann::json{{"choices", nlohmann::json::array({{{"text", text}, {"index", 0}}})}}.dump() + "\n\n";
    };
    // The reply is cut in the middle of a sentence: one complete sentence, the start of a second,
    // its end, and then the mark that closes the stream.
    const std::vector<std::string> chunks = {event("Hello there! "), event("I painted"), event(" a cat today."), "data: [DONE]\n\n"};
    std::mutex gate;
    std::condition_variable opened;
    size_t let = 0;
    LoopbackHttpServer streaming([&](const LoopbackHttpServer::Seen&, httplib::Response& res) {
        res.set_chunked_content_provider("text/event-stream", [&](size_t, httplib::DataSink& sink) {
            for (size_t i = 0; i < chunks.size(); ++i) {
                std::unique_lock lock(gate);
                // Piece i goes out once `let` is greater than i, so letGo(1) frees the first piece
                // and letGo(4) the last two together. The limit of 60 seconds ends the stream if
                // the test stops early and no longer lets pieces go.
                if (!opened.wait_for(lock, std::chrono::seconds(60), [&] { return let > i; })) return false;
                // The lock is given up before writing, so a slow write cannot block letGo on the
                // test's thread.
                lock.unlock();
                if (!sink.write(chunks[i].data(), chunks[i].size())) return false;
            }
            sink.done();
            return true;
        });
    });
    const auto letGo = [&](size_t count) {
        {
            std::lock_guard lock(gate);
            let = count;
        }
        opened.notify_all();
    };
    Enter("openai");
    // Enter has just pointed the client at the fixture's server, so the streaming address must be
    // set after it.
    Scripts::NPC::OpenAI::instance->endpoint = streaming.Url("/");
    nova->npc->OpenChat();
    Type("Hi");
    Send();
    EXPECT_TRUE(chat->waittingOpponent->activeSelf());
    // The text of child 0 of the list, looked up anew at each call, as a new bubble would take
    // that place.
    const auto newest = [&] { return chat->contentMessage->GetChild(0)->GetComponent<Varnel::MessageText>()->label()->text; };

    letGo(1);
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return Bubbles().size() == 2; }));
    EXPECT_EQ(Bubbles().front(), "otherMessagePrefab");
    EXPECT_FALSE(chat->waittingOpponent->activeSelf()) << "typing... goes with the first words";
    EXPECT_EQ(newest(), "Hello there!");
    EXPECT_EQ(Stored("Nova"), (std::vector<std::string>{"Player:Hi"})) << "stored when it ends";
    EXPECT_FALSE(nova->npc->textToVoice->IsSpeaking()) << "a sentence is finished by the space after it";

    letGo(2);
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return newest() == "Hello there! I painted"; }));
    EXPECT_EQ(Bubbles().size(), 2u) << "the same bubble grows";
    EXPECT_EQ(Roles(nova->npc->messages), (std::vector<std::string>{"HHi"}));
    EXPECT_TRUE(nova->npc->textToVoice->IsSpeaking()) << "the first sentence goes to the voice while the rest comes";

    letGo(4);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(newest(), "Hello there! I painted a cat today.");
    EXPECT_EQ(Stored("Nova"), (std::vector<std::string>{"Player:Hi", "Nova:Hello there! I painted a cat today."}));
    EXPECT_EQ(Roles(nova->npc->messages), (std::vector<std::string>{"HHi", "AHello there! I painted a cat today."}));
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return !nova->npc->animator->GetBool("Talk"); }, 1.0f / 60));
    EXPECT_FALSE(nova->npc->textToVoice->IsSpeaking()) << "the talk ends with the last sentence";
    // What was spoken, and in which order, is taken from the log: nine characters is the length of
    // " speaks: ", and the rest of the line is the sentence.
    std::vector<std::string> spoken;
    for (const auto& line : log().Lines())
        if (line.text.find(" speaks: ") != std::string::npos) spoken.push_back(line.text.substr(line.text.find(" speaks: ") + 9));
    EXPECT_EQ(spoken, (std::vector<std::string>{"Hello there!", "I painted a cat today."})) << "one after another, in order";
    EXPECT_EQ(log().Errors(), 0);
}

// An empty field is the one input that is refused; a line of spaces goes out untrimmed and costs
// one unit of energy. The prompt therefore ends in four spaces, the one after "Human:" and the
// three typed.
TEST_F(ConversationTest, AnEmptyFieldDoesNothingAndThreeSpacesAreSent) {
    Enter();
    nova->npc->OpenChat();
    Type("");
    Send();
    EXPECT_EQ(energy->currentStamina, 5);
    Type("   ");
    Send();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(energy->currentStamina, 4);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(Prompt(0), "Her name is Nova\n\nHuman:    ");
}

TEST_F(ConversationTest, WithoutEnergyTheVideoIsOfferedAndNothingIsSent) {
    Enter();
    nova->npc->OpenChat();
    // The energy is used up after the chat was opened, so it is the sending that must notice it.
    // The typed text has to stay in the field for a later try.
    energy->ChangeStamina(0);
    Type("Are you there?");
    Send();
    Step();
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(chat->inputChat->text(), "Are you there?");
    EXPECT_TRUE(Scripts::UI::PanelQuest::instance->IsAsking());
    EXPECT_EQ(Scripts::UI::PanelQuest::instance->contentText->text, "Do you want to watch promotional video to full 5 energy.");
    EXPECT_TRUE(nova->npc->messages.empty());
}

TEST_F(ConversationTest, PicturesCostTheCloudPriceButNeverLessThanTen) {
    Enter();
    nova->npc->OpenChat();
    UsePictureMode();
    // This local name hides the fixture's cloud member for the rest of the test.
    auto* cloud = varnel::Cloud::FirestoreManager::instance.get();
    ASSERT_TRUE(cloud);
    struct Case {
        int price;
        const char* question;
    };
    // A price of 5 is raised to the minimum of 10, while 25 is above it and is asked as it is. The
    // question is not answered in either case, so no coins are spent.
    for (const Case& c : {Case{5, "Do you want to use 10 coins to create image from text?"},
                          Case{25, "Do you want to use 25 coins to create image from text?"}}) {
        cloud->dallECost = c.price;
        Type("a cat on a roof");
        Send();
        EXPECT_EQ(Scripts::UI::PanelQuest::instance->contentText->text, c.question);
        EXPECT_EQ(energy->currentStamina, 5) << "pictures spend no energy";
    }
}

// The coins are paid against the account record and the picture is drawn from the field's text.
TEST_F(ConversationTest, APictureIsPaidForAndDrawnFromTheText) {
    Enter();
    Scripts::NPC::OpenAI::instance->imageEndpoint = server.Url("/");
    nova->npc->OpenChat();
    UsePictureMode();
    Coins(30);
    Type("a cat on a roof");
    Send();
    Scripts::UI::PanelQuest::instance->btnOk->onClick.Invoke();
    // 30 coins less the minimum price of 10. The game's copy drops in the click itself, while the
    // cloud's copy is checked after the wait.
    EXPECT_EQ(network->userData->coin, 20) << "taken before the write ends";
    AwaitPicture();
    EXPECT_EQ(CloudRecord()->coin, 20);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"a cat on a roof"}));
    EXPECT_EQ(chat->inputChat->text(), "");
    const auto stored = Stored("Nova");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], "Player:a cat on a roof");
    // "/9j/" is how the first bytes of a JPEG look in Base64. The service delivered a PNG, so the
    // game must have encoded the picture again before storing it.
    EXPECT_TRUE(stored[1].starts_with("Nova:/9j/")) << stored[1].substr(0, 20);
    EXPECT_EQ(energy->currentStamina, 5);
}

// The field is read when the coin write has ended, not when "Yes" was pressed.
TEST_F(ConversationTest, TextEditedBetweenYesAndTheCoinConfirmationIsTheTextDrawn) {
    Enter();
    Scripts::NPC::OpenAI::instance->imageEndpoint = server.Url("/");
    nova->npc->OpenChat();
    UsePictureMode();
    // Exactly the price, so the purchase goes through and leaves 0.
    Coins(10);
    Type("a cat");
    Send();
    Scripts::UI::PanelQuest::instance->btnOk->onClick.Invoke();
    // No frame has passed since the click, so the write cannot have been reported back yet. This
    // makes sure that the edit below really falls between the two.
    ASSERT_TRUE(Captions().empty()) << "the write has not ended yet";
    Type("a cat on a red roof");
    AwaitPicture();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"a cat on a red roof"}));
    EXPECT_EQ(Stored("Nova").at(0), "Player:a cat on a red roof");
    EXPECT_EQ(network->userData->coin, 0);
}

// A cloud that turns the write down: the coins come back with a one-line notice, no picture is
// asked for and the text stays.
TEST_F(ConversationTest, AFailedCoinWriteDrawsNothingAndKeepsTheText) {
    Enter();
    nova->npc->OpenChat();
    UsePictureMode();
    Coins(30);
    LoopbackHttpServer refusing([](const LoopbackHttpServer::Seen&, httplib::Response& res) { res.status = 403; });
    platform::cloud::FirestoreDocumentStore turnedDown(cloud, "p", "", refusing.Url(""));
    // The game now writes through a store whose server answers 403 to each request. The store is a
    // local of this test, so the pointer is set back to the fixture's documents before the test
    // ends.
    varnel::Cloud::FirestoreManager::instance->firestore = &turnedDown;
    Type("a cat on a roof");
    Send();
    Scripts::UI::PanelQuest::instance->btnOk->onClick.Invoke();
    // Waits for the refusing server to see the write first. Settle alone could find no request
    // active before the write had begun and return too early.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return refusing.RequestCount() > 0; }));
    ASSERT_TRUE(Settle());
    Step(2);
    EXPECT_EQ(network->userData->coin, 30);
    EXPECT_EQ(Scripts::UI::PanelQuest::instance->contentText->text, Scripts::Network::GameNetwork::kWriteFailed);
    EXPECT_EQ(chat->inputChat->text(), "a cat on a roof");
    EXPECT_TRUE(Bubbles().empty());
    EXPECT_EQ(server.RequestCount(), 0u);
    // Put back before CloudRecord, which would otherwise ask the refusing server for the balance.
    varnel::Cloud::FirestoreManager::instance->firestore = &cloud.documents;
    EXPECT_EQ(CloudRecord()->coin, 30) << "the cloud keeps the balance it had";
}

TEST_F(ConversationTest, TooFewCoinsAskToAddCoinsAndYesOpensTheCoinPanel) {
    Enter();
    nova->npc->OpenChat();
    UsePictureMode();
    // One coin less than the lowest price. The first Yes accepts the price and meets the lack of
    // coins, and the second Yes answers the question that follows and opens the panel.
    Coins(9);
    Type("a cat");
    Send();
    Scripts::UI::PanelQuest::instance->btnOk->onClick.Invoke();
    EXPECT_EQ(Scripts::UI::PanelQuest::instance->contentText->text,
              "The coin in the account is not enough to make the transaction, do you want to add more coins?");
    EXPECT_FALSE(network->panelCoin->gameObject()->activeSelf());
    Scripts::UI::PanelQuest::instance->btnOk->onClick.Invoke();
    EXPECT_TRUE(network->panelCoin->gameObject()->activeSelf());
    Step(2);
    EXPECT_EQ(network->userData->coin, 9);
    EXPECT_EQ(chat->inputChat->text(), "a cat");
    EXPECT_EQ(server.RequestCount(), 0u);
}

// The picture asked for arrives as a JPEG picture message from the character; it enters neither
// the dialogue nor the voice.
TEST_F(ConversationTest, APictureArrivesAsAnImageMessageFromTheCharacter) {
    Enter();
    Scripts::NPC::OpenAI::instance->imageEndpoint = server.Url("/");
    nova->npc->OpenChat();
    // Called directly on the character, past the question and the payment, so the test needs no
    // coins and no picture mode.
    nova->npc->SendTextToImage("a cat on a roof");
    EXPECT_EQ(Stored("Nova"), (std::vector<std::string>{"Player:a cat on a roof"}));
    ASSERT_TRUE(Settle());
    // One second for the poll that the service asked for, and another below for what follows it.
    Step(1, 1.0f);
    ASSERT_TRUE(Settle());
    Step(1, 1.0f);
    ASSERT_TRUE(Settle());
    Step();
    const auto stored = Stored("Nova");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[1].starts_with("Nova:/9j/")) << "Base64 of a JPEG: " << stored[1].substr(0, 20);
    EXPECT_EQ(Bubbles().front(), "otherMessageImagePrefab");
    EXPECT_TRUE(nova->npc->messages.empty());
    EXPECT_FALSE(nova->npc->animator->GetBool("Talk"));
    EXPECT_FALSE(nova->voiceSource->isPlaying());
}

TEST_F(ConversationTest, TheSendButtonTalksToTheCharacterOpenedLast) {
    Enter();
    nova->npc->OpenChat();
    // Both chats are opened without closing the first, so the button must have been handed on to
    // Bea and Nova must hear nothing.
    bea->npc->OpenChat();
    Type("Hi Bea");
    Send();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(nova->npc->messages.empty());
    EXPECT_EQ(Roles(bea->npc->messages), (std::vector<std::string>{"HHi Bea", "AReply 1"}));
    EXPECT_EQ(Prompt(0), "A cheerful painter.\n\nHuman: Hi Bea");
    EXPECT_TRUE(Stored("Nova").empty());
    EXPECT_EQ(Stored("Bea").size(), 2u);
}

TEST_F(ConversationTest, FourExchangesFollowTheTrimRule) {
    Enter();
    nova->npc->OpenChat();
    // The dialogue as it stands when each line goes out. From the second reply on, a reply pushes
    // out the oldest message: L1, Reply 1, L2 becomes Reply 1, L2, Reply 2. A new line pushes out
    // none, so the dialogue grows by one message per exchange and has i + 2 after round i.
    const std::vector<std::vector<std::string>> sent = {
        {"HL1"}, {"HL1", "AReply 1", "HL2"}, {"AReply 1", "HL2", "AReply 2", "HL3"},
        {"HL2", "AReply 2", "HL3", "AReply 3", "HL4"}};
    for (int i = 0; i < 4; ++i) {
        Type("L" + std::to_string(i + 1));
        Send();
        EXPECT_EQ(Roles(nova->npc->messages), sent[i]) << "sent with request " << i + 1;
        ASSERT_TRUE(Settle());
        EXPECT_EQ(nova->npc->messages.size(), static_cast<size_t>(i + 2));
    }
    EXPECT_EQ(Roles(nova->npc->messages), (std::vector<std::string>{"AReply 2", "HL3", "AReply 3", "HL4", "AReply 4"}));
    // The fourth prompt starts at L2, since L1 and the first reply had been dropped by then.
    EXPECT_EQ(Prompt(3), "Her name is Nova\n\nHuman: L2\nAI: Reply 2\nHuman: L3\nAI: Reply 3\nHuman: L4");

    // With the limit at 1 the first reply already pushes out the line it answers, so one message
    // is left after the first round. The dialogue still grows by one in each round after that.
    bea->npc->maxSaveMessages = 1;
    bea->npc->OpenChat();
    // Four exchanges have used four of the five units, and the three below need three more.
    energy->ChargeFullStamina();
    for (int i = 0; i < 3; ++i) {
        Type("B" + std::to_string(i + 1));
        Send();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(bea->npc->messages.size(), static_cast<size_t>(i + 1));
    }
}

TEST_F(ConversationTest, ACharacterDeletedWhileItsRequestIsInFlightShowsAndStoresNothing) {
    Enter();
    nova->npc->OpenChat();
    server.Hold();
    Type("Still there?");
    Send();
    // The request must have reached the server before the character is destroyed, or the test
    // would not cover a reply that comes too late. From the Step below on, the nova pointer is no
    // longer valid, and the checks go by her name.
    ASSERT_TRUE(server.WaitForWaiting(1));
    engine::Destroy(nova->gameObject());
    Step();
    server.Release();
    ASSERT_TRUE(Settle());
    Step(3);
    EXPECT_EQ(Bubbles(), (std::vector<std::string>{"yourMessagePrefab"}));
    EXPECT_EQ(Stored("Nova"), (std::vector<std::string>{"Player:Still there?"}));
}

// A reply that fails says why from the character's side, takes the waiting indicator away and
// gives the energy back; the player's line is kept and goes out again with the next one.
TEST_F(ConversationTest, AFailedCompletionSaysWhyGivesTheEnergyBackAndKeepsTheLine) {
    Enter();
    nova->npc->OpenChat();
    // The server now answers completions with 500 and does not count them, so the next good answer
    // is still "Reply 1".
    failing = true;
    Type("Hello?");
    Send();
    EXPECT_EQ(energy->currentStamina, 4) << "paid while the reply is awaited";
    ASSERT_TRUE(Settle());
    Step(3);
    EXPECT_EQ(Roles(nova->npc->messages), (std::vector<std::string>{"HHello?"}));
    EXPECT_EQ(energy->currentStamina, 5);
    EXPECT_FALSE(chat->waittingOpponent->activeSelf());
    EXPECT_EQ(Bubbles(), (std::vector<std::string>{"otherMessagePrefab", "yourMessagePrefab"}));
    EXPECT_EQ(chat->contentMessage->GetChild(0)->GetComponent<Varnel::MessageText>()->label()->text,
              "I can't answer: the completion service failed (HTTP 500). Try again later.");
    EXPECT_EQ(Stored("Nova"), (std::vector<std::string>{"Player:Hello?"})) << "the notice is not part of the history";

    failing = false;
    Type("Hello again");
    Send();
    ASSERT_TRUE(Settle());
    // A failed request leaves its line in the dialogue, so the next prompt has two Human lines in
    // a row and no reply between them.
    EXPECT_EQ(Prompt(1), "Her name is Nova\n\nHuman: Hello?\nHuman: Hello again") << "the lost line goes out again";
    EXPECT_EQ(energy->currentStamina, 4);
}

// Every way a reply fails gives the unit of energy back and says why in one line.
TEST_F(ConversationTest, EachFailedReplyGivesTheEnergyBack) {
    struct Case {
        const char* name;
        std::string provider;
        // Changes the client after the settings that the cases share; it is left empty where those
        // are enough.
        std::function<void(Scripts::NPC::OpenAI&)> setUp;
        int status;
        std::string body;
        const char* line;
    };
    std::string closed;  // a port nobody listens on any more
    {
        // The server is started to get a free port and goes away at the end of the block, which
        // leaves an address that was valid but no longer answers.
        LoopbackHttpServer gone([](const LoopbackHttpServer::Seen&, httplib::Response&) {});
        closed = gone.Url("/");
    }
    const std::vector<Case> cases = {
        {"no service", "azure", [](auto& c) { c.endpoint = c.organizationID = ""; }, 200, "", "no completion service is set"},
        {"address refused", "openai", [](auto& c) { c.endpoint = "http://example.com/"; }, 200, "", "address is refused"},
        {"no server", "azure", [&](auto& c) { c.endpoint = closed; }, 200, "", "cannot be reached"},
        {"wrong key", "openai", {}, 401, "{}", "refused my key (HTTP 401)"},
        {"server error", "azure", {}, 500, "", "failed (HTTP 500)"},
        {"garbage", "azure", {}, 200, "<html>", "could not be read"},
        {"garbage events", "openai", {}, 200, "data: {oops\n\n", "could not be read"},
    };
    Enter();
    nova->npc->OpenChat();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer answer([&](const LoopbackHttpServer::Seen&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "text/event-stream");
        });
        Scripts::NPC::OpenAI& client = *Scripts::NPC::OpenAI::instance;
        client.provider = c.provider;
        // The shared settings are written again for each case, because the setUp of an earlier one
        // may have cleared or replaced them.
        client.endpoint = answer.Url("/");
        client.organizationID = "nova-house";
        if (c.setUp) c.setUp(client);
        // Starts at 3, below the full 5, so a refund cannot be hidden by the upper limit: no
        // refund would end at 2 and a double one at 4.
        energy->ChangeStamina(3);
        Type(std::string("Hello ") + c.name);
        Send();
        ASSERT_TRUE(Settle());
        Step(2);
        EXPECT_EQ(energy->currentStamina, 3);
        EXPECT_FALSE(chat->waittingOpponent->activeSelf());
        const std::string shown = chat->contentMessage->GetChild(0)->GetComponent<Varnel::MessageText>()->label()->text;
        // The case gives just a part of the notice, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(shown.find(c.line), std::string::npos) << shown;
        EXPECT_EQ(Stored("Nova").back(), std::string("Player:Hello ") + c.name) << "nothing lost, nothing stored for it";
    }
}

// A picture no service can draw is not offered, so nothing is paid; one the service fails to
// draw gives its coins back.
TEST_F(ConversationTest, PicturesAreNeverPaidForWithoutAServiceAndComeBackWhenDrawingFails) {
    Enter();
    nova->npc->OpenChat();
    UsePictureMode();
    Coins(30);
    Scripts::NPC::OpenAI::instance->imageEndpoint = "";
    Type("a cat on a roof");
    Send();
    // The check for a service comes before the question about the price, so there is nothing to
    // confirm and nothing to pay back.
    EXPECT_FALSE(Scripts::UI::PanelQuest::instance->IsAsking());
    EXPECT_EQ(network->userData->coin, 30);
    EXPECT_EQ(chat->inputChat->text(), "a cat on a roof");
    EXPECT_EQ(chat->contentMessage->GetChild(0)->GetComponent<Varnel::MessageText>()->label()->text,
              "I can't draw: no picture service is set. Set openai.imageEndpoint.");

    LoopbackHttpServer broken([](const LoopbackHttpServer::Seen&, httplib::Response& res) { res.status = 500; });
    Scripts::NPC::OpenAI::instance->imageEndpoint = broken.Url("/");
    // The text was kept after the first try, so it can be sent again without typing.
    Send();
    ASSERT_TRUE(Scripts::UI::PanelQuest::instance->IsAsking());
    Scripts::UI::PanelQuest::instance->btnOk->onClick.Invoke();
    EXPECT_EQ(network->userData->coin, 20);
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return broken.RequestCount() > 0; }));
    ASSERT_TRUE(Settle());
    // The coins go from 30 to 20 and back to 30. The refund follows the failed drawing by some
    // frames, so the balance is waited for before the cloud is asked.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return network->userData->coin == 30; }));
    EXPECT_EQ(CloudRecord()->coin, 30);
    EXPECT_EQ(chat->contentMessage->GetChild(0)->GetComponent<Varnel::MessageText>()->label()->text,
              "I couldn't draw that picture; your 10 coins are back.");
}

TEST_F(ConversationTest, LeavingTheChatShowsTheMovementControlsAndClosesTheWindow) {
    Enter();
    EnterChat();
    auto* find = engine::GameObject::Find("toggleChat")->GetComponent<Scripts::UI::Chat::FindOpenChatAI>();
    ASSERT_TRUE(find && find->btnMove);
    // Hiding the movement controls is checked after 40 frames, whereas showing them again must
    // work at once when the toggle goes off.
    Step(40);
    EXPECT_FALSE(find->btnMove->gameObject()->activeSelf()) << "entering hides the movement controls";
    engine::GameObject::Find("toggleChat")->GetComponent<engine::Toggle>()->SetIsOn(false);
    EXPECT_TRUE(find->btnMove->gameObject()->activeSelf());
    EXPECT_FALSE(chat->gameObject()->activeSelf());
}

TEST_F(ConversationTest, TheChatsOwnCloseTurnsTheToggleOffAndShowsTheMovementControls) {
    Enter();
    EnterChat();
    engine::GameObject* toggleObject = engine::GameObject::Find("toggleChat");
    auto* find = toggleObject->GetComponent<Scripts::UI::Chat::FindOpenChatAI>();
    Step(40);
    engine::GameObject::Find("btnCloseChat")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(toggleObject->GetComponent<engine::Toggle>()->isOn());
    EXPECT_TRUE(find->btnMove->gameObject()->activeSelf());
    // Unlike turning the toggle off, the chat's own button leaves the window active while it
    // slides out. The toggle is switched on again during that time below, and the chat must come
    // back.
    EXPECT_TRUE(chat->gameObject()->activeSelf()) << "the sheet slides away on its own";
    toggleObject->GetComponent<engine::Toggle>()->SetIsOn(true);
    EXPECT_TRUE(chat->chatUI->gameObject()->activeSelf());
}

TEST_F(ConversationTest, DeletingACharactersChatForgetsItsStoredHistory) {
    Enter();
    nova->npc->OpenChat();
    Type("Hi");
    Send();
    ASSERT_TRUE(Settle());
    // Two stored lines first, the player's and the reply, so the empty list after DeleteChat shows
    // that they were removed.
    EXPECT_EQ(Stored("Nova").size(), 2u);
    nova->npc->DeleteChat();
    EXPECT_TRUE(Stored("Nova").empty());
}

}  // namespace
