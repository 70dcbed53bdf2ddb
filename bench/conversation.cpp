// What the game itself adds to a character's answer, in scene 1 as the program builds it, against
// a loopback completion server that answers at once.
//
// BM_SendToFirstSound: wall time from the send button's click to the end of the frame whose mix
// holds the reply's first audible sample, frames stepped at the pace of real time. It covers the
// energy, the prompt, the request and its answer on the network thread, the cut, the bubbles and
// their storage, then the voice: synthesis, hand-over and the mixer.
// BM_SpeakToFirstSound, the reference: the same reply handed straight to the character's
// speaker, so the difference is the conversation's share of the wait.
//
// BM_StreamedSendToFirstSound: the same with the openai provider against a loopback server that
// streams the reply as server-sent events, a word every 20 ms after a first one at once, the way
// a model generates it. The time is split into the server's first word (first_token_ms), the
// words up to the end of the first sentence (first_sentence_ms), the synthesis of that sentence
// alone (synthesis_ms, measured on its own beforehand), the voice's leading silence and what is
// left: the game's own share (overhead_ms).
// BM_FrameWhileStreaming: one 1/60 s frame of scene 1 while a reply streams in (a word every
// 20 ms), grows its bubble and is spoken sentence by sentence; against BM_FrameIdle.
//
// BM_FrameWhileFiveReply: one 1/60 s frame of scene 1 while five characters' replies are typed
// out and spoken at once (each iteration sends five lines, waits for the five answers, then times
// the frames of the next three seconds). BM_FrameIdle, the reference: the same scene's frame with
// nothing going on.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/scenes/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebRequest.h"
#include "engine/resources/Resources.h"
#include "engine/services/EngineServices.h"
#include "engine/storage/SettingsStore.h"
#include "platform/speech/DefaultVoices.h"
#include "platform/speech/EspeakSpeechEngine.h"
#include "src/characters/PlayerCustomize.h"
#include "src/conversation/ChatConversation.h"
#include "src/conversation/NPCBehaviour.h"
#include "src/conversation/OpenAI.h"
#include "src/data/UserDataJson.h"
#include "src/economy/LimitStamina.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"
#include "src/voice/NPCVoice.h"
#include "tests/support/CaptureAudioOutput.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGameServices.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* kReply = "Good morning, I watered the plants in the kitchen and I would like to hear about your day at work.";
constexpr float kAudible = 1e-3f;

std::string Completion() {
    return nlohmann::json{{"choices", nlohmann::json::array({{{"text", std::string(" ") + kReply}, {"index", 0}}})}}.dump();
}

const char* kStreamedReply =
    "Good morning! I watered the plants in the kitchen and I would like to hear about your day at work.";
constexpr auto kWordInterval = std::chrono::milliseconds(20);

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start + 1);
        if (end == std::string::npos) end = text.size();
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

std::string Event(const std::string& text) {
    return "data: " + nlohmann::json{{"choices", nlohmann::json::array({{{"text", text}, {"index", 0}}})}}.dump() + "\n\n";
}

bool Audible(const std::vector<float>& samples) {
    for (float s : samples)
        if (std::fabs(s) > kAudible) return true;
    return false;
}

// Scene 1 with `characters` saved characters in the first room, the game started, the voice
// playing into a captured mix and the completion client at the loopback server.
struct GameScene {
    explicit GameScene(int characters, bool streamed = false)
        : server([this, streamed](const testing_support::LoopbackHttpServer::Seen&, httplib::Response& res) {
              if (!streamed) {
                  res.set_content(Completion(), "application/json");
                  return;
              }
              res.set_chunked_content_provider("text/event-stream", [this](size_t, httplib::DataSink& sink) {
                  const std::vector<std::string> words = Words(kStreamedReply);
                  for (size_t i = 0; i < words.size(); ++i) {
                      if (i > 0) std::this_thread::sleep_for(kWordInterval);
                      const std::string event = Event(words[i]);
                      if (!sink.write(event.data(), event.size())) return false;
                      std::lock_guard lock(sentMutex);
                      sent.push_back(Clock::now());
                  }
                  const std::string done = "data: [DONE]\n\n";
                  sink.write(done.data(), done.size());
                  sink.done();
                  return true;
              });
          }) {
        engine::Logger::SetStderr(false);
        engine::Resources::Clear();
        platform::speech::RegisterDefaultVoices();
        auto output = std::make_unique<testing_support::CaptureAudioOutput>();
        capture = output.get();
        audio = std::make_unique<engine::AudioSystem>(app, std::move(output));
        speech = std::make_shared<platform::speech::EspeakSpeechEngine>();
        Scripts::NPC::NPCVoice::SetCurrentEngine(speech);
        store = engine::SettingsStore::Open(dir.Path()).ValueOr(nullptr);
        engine::SettingsStore::SetCurrent(store.get());
        services = std::make_unique<testing_support::TestGameServices>(dir.Path());
        app::RegisterScenes(app.scenes(), services->services());
        app.scenes().LoadSceneImmediate(1);
        app.Step(0);

        auto* keeper = Scripts::Player::PlayerGame::instance.get();
        keeper->UpdateData();
        auto doc = nlohmann::json::parse(Scripts::Data::UserDataJson::Write(*keeper->userData));
        const auto first = doc["characters"][0];
        const auto place = doc["charactersPos"][0];
        doc["characters"] = nlohmann::json::array();
        doc["charactersPos"] = nlohmann::json::array();
        for (int i = 0; i < characters; ++i) {
            doc["characters"].push_back(first);
            doc["characters"][i]["name"] = "C" + std::to_string(i + 1);
            doc["charactersPos"].push_back(place);
        }
        store->SetString(keeper->saveUserKey, doc.dump());
        app.scenes().LoadSceneImmediate(1);
        app.Step(0);
        Scripts::NPC::OpenAI::instance->endpoint = server.Url("/");
        Scripts::NPC::OpenAI::instance->apiKey = "bench";
        if (streamed) Scripts::NPC::OpenAI::instance->provider = "openai";
        Scripts::UI::MenuGame::instance->StartGame(true);
        app.Step(0);
        for (const auto& c : Scripts::Player::PlayerGame::instance->listCharacter) npcs.push_back(c->npc.get());
        chat = app.scenes().GetActiveScene()->FindObjectOfType<Varnel::ChatConversation>(true);
        last = Clock::now();
    }
    ~GameScene() {
        app.scenes().UnloadAll();
        audio.reset();
        Scripts::NPC::NPCVoice::SetCurrentEngine(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
        engine::Resources::Clear();
        engine::Logger::SetStderr(true);
    }

    void StepRealTime() {
        const auto now = Clock::now();
        app.Step(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    void Send(Scripts::NPC::NPCBehaviour* npc, const std::string& line) {
        npc->OpenChat();
        Scripts::UI::MenuGame::instance->limitStamina->ChargeFullStamina();
        chat->inputChat->SetText(line);
        chat->buttonChat->onClick.Invoke();
    }
    void Quiet() {
        for (auto* npc : npcs) {
            // Sentences still queued from the reply before would be heard next.
            npc->textToVoice->BeginReply();
            npc->textToVoice->audioSource->Stop();
        }
        capture->Clear();
    }

    engine::Application app;
    const bool withServices = (engine::AddEngineServices(app), true);
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store;
    std::unique_ptr<testing_support::TestGameServices> services;
    testing_support::CaptureAudioOutput* capture = nullptr;
    std::unique_ptr<engine::AudioSystem> audio;
    std::shared_ptr<platform::speech::EspeakSpeechEngine> speech;
    testing_support::LoopbackHttpServer server;
    std::vector<Scripts::NPC::NPCBehaviour*> npcs;
    Varnel::ChatConversation* chat = nullptr;
    Clock::time_point last;
    // When the streaming server wrote each word.
    std::mutex sentMutex;
    std::vector<Clock::time_point> sent;
};

// Steps real-time frames until the mix is audible; false after 30 s.
bool UntilHeard(GameScene& scene, Clock::time_point start) {
    while (Clock::now() - start < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        scene.capture->Clear();
        scene.StepRealTime();
        if (Audible(scene.capture->Samples())) return true;
    }
    return false;
}

void BM_SendToFirstSound(benchmark::State& state) {
    GameScene scene(1);
    Scripts::NPC::NPCBehaviour* npc = scene.npcs.at(0);
    for (auto _ : state) {
        scene.Quiet();
        scene.StepRealTime();
        npc->OpenChat();
        Scripts::UI::MenuGame::instance->limitStamina->ChargeFullStamina();
        scene.chat->inputChat->SetText("How was your morning?");
        const auto start = Clock::now();
        scene.chat->buttonChat->onClick.Invoke();
        if (!UntilHeard(scene, start)) {
            state.SkipWithError("the reply was never heard");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["requests"] = static_cast<double>(scene.server.RequestCount());
}

void BM_SpeakToFirstSound(benchmark::State& state) {
    GameScene scene(1);
    Scripts::NPC::NPCBehaviour* npc = scene.npcs.at(0);
    for (auto _ : state) {
        scene.Quiet();
        scene.StepRealTime();
        const auto start = Clock::now();
        npc->textToVoice->AddSpeak(kReply);
        if (!UntilHeard(scene, start)) {
            state.SkipWithError("the reply was never heard");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_StreamedSendToFirstSound(benchmark::State& state) {
    GameScene scene(1, true);
    Scripts::NPC::NPCBehaviour* npc = scene.npcs.at(0);
    // The first sentence's synthesis alone (the mean of five), and the silence its voice starts with.
    double synthesisMs = 0;
    double leadMs = 0;
    constexpr int kSyntheses = 5;
    for (int run = 0; run < kSyntheses; ++run) {
        std::shared_ptr<engine::AudioClip> clip;
        const auto start = Clock::now();
        auto task = Scripts::NPC::NPCVoice::instance->SpeakCallback("Good morning!", 0, [&clip](auto made) { clip = std::move(made); });
        while (!clip && !task.IsDone()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            scene.app.Step(0);
        }
        if (!clip) {
            state.SkipWithError("the first sentence cannot be synthesised");
            return;
        }
        synthesisMs += Ms(Clock::now() - start) / kSyntheses;
        for (int i = 0; i < clip->samples(); ++i) {
            if (std::fabs(clip->Sample(i, 0)) > kAudible) {
                leadMs = 1000.0 * i / clip->frequency();
                break;
            }
        }
    }
    double total = 0, firstToken = 0, firstSentence = 0;
    for (auto _ : state) {
        scene.Quiet();
        // The reply before this one finishes streaming first.
        while (engine::WebRequest::ActiveCount() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            scene.StepRealTime();
        }
        scene.Quiet();
        {
            std::lock_guard lock(scene.sentMutex);
            scene.sent.clear();
        }
        scene.StepRealTime();
        npc->OpenChat();
        Scripts::UI::MenuGame::instance->limitStamina->ChargeFullStamina();
        scene.chat->inputChat->SetText("How was your morning?");
        const auto start = Clock::now();
        scene.chat->buttonChat->onClick.Invoke();
        if (!UntilHeard(scene, start)) {
            state.SkipWithError("the reply was never heard");
            return;
        }
        const auto heard = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(heard - start).count());
        std::lock_guard lock(scene.sentMutex);
        if (scene.sent.size() < 3) {
            state.SkipWithError("heard before the first sentence was sent");
            return;
        }
        total += Ms(heard - start);
        firstToken += Ms(scene.sent[0] - start);
        // "Good", " morning!" and the " I" that shows the sentence has ended.
        firstSentence += Ms(scene.sent[2] - scene.sent[0]);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_token_ms"] = firstToken / n;
    state.counters["first_sentence_ms"] = firstSentence / n;
    state.counters["synthesis_ms"] = synthesisMs;
    state.counters["lead_silence_ms"] = leadMs;
    state.counters["overhead_ms"] = (total - firstToken - firstSentence) / n - synthesisMs - leadMs;
}

void BM_FrameWhileStreaming(benchmark::State& state) {
    GameScene scene(1, true);
    Scripts::NPC::NPCBehaviour* npc = scene.npcs.at(0);
    int framesTimed = 0;
    while (state.KeepRunningBatch(60)) {
        state.PauseTiming();
        scene.Quiet();
        while (engine::WebRequest::ActiveCount() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            scene.app.Step(0);
        }
        scene.Send(npc, "Tell me about your day");
        // Frames of the stream only: timed once its first word is in.
        while (scene.server.RequestCount() == 0 || [&] {
            std::lock_guard lock(scene.sentMutex);
            return scene.sent.empty();
        }()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            scene.app.Step(0);
        }
        state.ResumeTiming();
        // 60 frames paced at 5 ms, so the words keep coming while they run.
        for (int f = 0; f < 60; ++f) {
            scene.app.Step(1.0f / 60.0f);
            scene.capture->Clear();
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            state.ResumeTiming();
        }
        state.PauseTiming();
        {
            std::lock_guard lock(scene.sentMutex);
            scene.sent.clear();
        }
        state.ResumeTiming();
        framesTimed += 60;
    }
    state.counters["frames"] = framesTimed;
}

void BM_FrameWhileFiveReply(benchmark::State& state) {
    GameScene scene(5);
    if (scene.npcs.size() != 5) {
        state.SkipWithError("the scene did not build five characters");
        return;
    }
    int framesTimed = 0;
    while (state.KeepRunningBatch(180)) {
        state.PauseTiming();
        scene.Quiet();
        const size_t before = scene.server.RequestCount();
        for (size_t i = 0; i < scene.npcs.size(); ++i) scene.Send(scene.npcs[i], "Line for " + std::to_string(i));
        // The five answers arrive in frames that are not timed.
        while (scene.server.RequestCount() < before + 5 || engine::WebRequest::ActiveCount() > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            scene.app.Step(0);
        }
        state.ResumeTiming();
        for (int f = 0; f < 180; ++f) {
            scene.app.Step(1.0f / 60.0f);
            scene.capture->Clear();
        }
        framesTimed += 180;
    }
    state.counters["frames"] = framesTimed;
}

void BM_FrameIdle(benchmark::State& state) {
    GameScene scene(5);
    for (auto _ : state) {
        scene.app.Step(1.0f / 60.0f);
        scene.capture->Clear();
    }
}

}  // namespace

BENCHMARK(BM_SendToFirstSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SpeakToFirstSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StreamedSendToFirstSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FrameWhileStreaming)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_FrameWhileFiveReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
