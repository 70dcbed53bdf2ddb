// One 1/60 s frame of scene 1, as the program builds it, with a character's chat open on a stored
// history of 0, 100, 1,000 and 10,000 lines (BM_FrameChatOpen/lines:N), beside the same scene's
// frame with the chat closed (BM_FrameChatClosed), in one run. Nothing changes on screen in the
// timed frames: the panel has finished sliding open and no reply is being typed, so what a frame
// costs over the closed one is what the open chat costs just by being there. frame_ratio is the
// open frame over the closed one measured beside it in the same process.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/scenes/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/resources/Resources.h"
#include "engine/services/EngineServices.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "src/characters/PlayerCustomize.h"
#include "src/conversation/ChatConversation.h"
#include "src/conversation/ChatHistoryJson.h"
#include "src/conversation/NPCBehaviour.h"
#include "src/data/UserDataJson.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"
#include "tests/support/TestGameServices.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A history of lines, half the player's and half the character's, of ordinary chat lengths.
std::string History(const std::string& name, int lines) {
    Varnel::ChatDict dict;
    auto& list = dict[name];
    for (int i = 0; i < lines; ++i) {
        const bool player = i % 2 == 0;
        list.push_back({player ? "Player" : name, player ? "m" : name,
                        "Line " + std::to_string(i) +
                            (i % 3 == 0 ? ": shall we plant tomatoes in the garden tomorrow, if it does not rain?" : ": yes!"),
                        "12/24/2026 7:15:42 PM", false});
    }
    return Varnel::ChatHistoryJson::Write(dict);
}

struct Scene1 {
    explicit Scene1(int lines) {
        engine::Logger::SetStderr(false);
        engine::Resources::Clear();
        fs::create_directories(dir);
        store = engine::SettingsStore::Open(dir).ValueOr(nullptr);
        engine::SettingsStore::SetCurrent(store.get());
        services = std::make_unique<testing_support::TestGameServices>(dir);
        app::RegisterScenes(app.scenes(), services->services());
        app.scenes().LoadSceneImmediate(1);
        app.Step(0);
        auto* keeper = Scripts::Player::PlayerGame::instance.get();
        keeper->UpdateData();
        auto doc = nlohmann::json::parse(Scripts::Data::UserDataJson::Write(*keeper->userData));
        const nlohmann::json first = doc["characters"][0];
        const nlohmann::json place = doc["charactersPos"][0];
        doc["characters"] = nlohmann::json::array();
        doc["characters"].push_back(first);
        doc["characters"][0]["name"] = "Ann";
        doc["charactersPos"] = nlohmann::json::array();
        doc["charactersPos"].push_back(place);
        store->SetString(keeper->saveUserKey, doc.dump());
        store->SetString("listchat", History("Ann", lines));
        app.scenes().LoadSceneImmediate(1);
        app.Step(0);
        Scripts::UI::MenuGame::instance->StartGame(true);
        app.Step(0);
        npc = Scripts::Player::PlayerGame::instance->listCharacter.at(0)->npc.get();
    }
    ~Scene1() {
        app.scenes().UnloadAll();
        engine::SettingsStore::SetCurrent(nullptr);
        store.reset();
        engine::Resources::Clear();
        fs::remove_all(dir);
        engine::Logger::SetStderr(true);
    }
    // Frames until the panel has slid open and every routine and tween of the opening is done.
    void Settle() {
        for (int i = 0; i < 150; ++i) app.Step(1.0f / 60.0f);
    }
    std::uint64_t Layouts() const {
        std::uint64_t n = 0;
        for (engine::Canvas* c : engine::Canvas::allCanvases()) n += c->layoutCount();
        return n;
    }

    fs::path dir = fs::temp_directory_path() / ("bench-chat-frame-" + std::to_string(::getpid()));
    engine::Application app;
    const bool withServices = (engine::AddEngineServices(app), true);
    std::unique_ptr<engine::SettingsStore> store;
    std::unique_ptr<testing_support::TestGameServices> services;
    Scripts::NPC::NPCBehaviour* npc = nullptr;
};

double closedFrameUs = 0;

double TimeFrames(benchmark::State& state, Scene1& scene) {
    const std::uint64_t layoutsBefore = scene.Layouts();
    Clock::duration total{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.app.Step(1.0f / 60.0f);
        total += Clock::now() - t0;
    }
    const double us = std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(state.iterations());
    state.counters["frame_us"] = us;
    state.counters["layouts_per_frame"] =
        static_cast<double>(scene.Layouts() - layoutsBefore) / static_cast<double>(state.iterations());
    return us;
}

void BM_FrameChatClosed(benchmark::State& state) {
    Scene1 scene(static_cast<int>(state.range(0)));
    scene.Settle();
    closedFrameUs = TimeFrames(state, scene);
}

void BM_FrameChatOpen(benchmark::State& state) {
    Scene1 scene(static_cast<int>(state.range(0)));
    scene.npc->OpenChat();
    scene.Settle();
    auto* chat = Varnel::ChatConversation::instance.get();
    const double us = TimeFrames(state, scene);
    if (closedFrameUs > 0) state.counters["frame_ratio"] = us / closedFrameUs;
    state.counters["live_children"] = chat && chat->contentMessage ? chat->contentMessage->childCount() : 0;
}

}  // namespace

BENCHMARK(BM_FrameChatClosed)->ArgName("lines")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameChatOpen)->ArgName("lines")->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
