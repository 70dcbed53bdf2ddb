// How long a character takes to start speaking a reply, and how fast its voice is made.
//
// BM_ReplyToFirstSound: wall time from TextToVoice::AddSpeak of a 20-word reply to the end of the
// frame whose mix holds the first audible sample, with the application and the mixer stepped at
// the pace of real time as a headless run does (each frame spans the wall time since the last).
// It covers the model load, the queue and synthesis on the speech thread, the hand-over to the
// main thread and the mixer picking the clip up, plus whatever silence the voice starts with.
//
// BM_ReplySynthesis: the same reply through NPCVoice::SpeakCallback (load, synthesis, release);
// "rtf" is seconds of speech made per second of wall time (above 1: faster than it is spoken).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/EngineServices.h"
#include "platform/speech/DefaultVoices.h"
#include "platform/speech/EspeakSpeechEngine.h"
#include "src/characters/PlayerCustomize.h"
#include "src/voice/NPCVoice.h"
#include "src/voice/TTSWebRequest.h"
#include "src/voice/TextToVoice.h"
#include "tests/support/CaptureAudioOutput.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* kTwentyWords =
    "Good morning, I watered the plants in the kitchen and I would like to hear about your day at work.";
// About -60 dBFS: anything above it is heard.
constexpr float kAudible = 1e-3f;

// One game scene's voice: the managers and a character whose speaker plays into a captured mix.
struct VoiceScene {
    VoiceScene() {
        engine::Logger::SetStderr(false);
        platform::speech::RegisterDefaultVoices();
        auto output = std::make_unique<testing_support::CaptureAudioOutput>();
        capture = output.get();
        audio = std::make_unique<engine::AudioSystem>(app, std::move(output));
        speech = std::make_shared<platform::speech::EspeakSpeechEngine>();
        Scripts::NPC::NPCVoice::SetCurrentEngine(speech);
        engine::GameObject* managers = engine::GameObject::Create("Voice");
        npcVoice = managers->AddComponent<Scripts::NPC::NPCVoice>();
        managers->AddComponent<Scripts::Voice::TTSWebRequest>();
        engine::GameObject* model = engine::GameObject::Create("Mia");
        auto* customize = model->AddComponent<Scripts::Player::PlayerCustomize>();
        customize->voiceSource = engine::GameObject::Create("Voice", model->transform())->AddComponent<engine::AudioSource>();
        speaker = Scripts::Voice::TextToVoice::AddTo(customize);
        last = Clock::now();
    }
    ~VoiceScene() {
        audio.reset();
        Scripts::NPC::NPCVoice::SetCurrentEngine(nullptr);
        engine::Logger::SetStderr(true);
    }

    // One frame spanning the wall time since the previous one.
    void StepRealTime() {
        const auto now = Clock::now();
        app.Step(std::chrono::duration<float>(now - last).count());
        last = now;
    }

    engine::Application app;
    const bool withServices = (engine::AddEngineServices(app), true);
    testing_support::CaptureAudioOutput* capture = nullptr;
    std::unique_ptr<engine::AudioSystem> audio;
    std::shared_ptr<platform::speech::EspeakSpeechEngine> speech;
    Scripts::NPC::NPCVoice* npcVoice = nullptr;
    Scripts::Voice::TextToVoice* speaker = nullptr;
    Clock::time_point last;
};

bool Audible(const std::vector<float>& samples) {
    for (float s : samples) {
        if (std::fabs(s) > kAudible) return true;
    }
    return false;
}

// The silence a clip starts with, in seconds: part of the wait, but the voice's, not the game's.
double LeadingSilence(const engine::AudioClip& clip) {
    for (int i = 0; i < clip.samples(); ++i) {
        if (std::fabs(clip.Sample(i, 0)) > kAudible) return static_cast<double>(i) / clip.frequency();
    }
    return clip.length();
}

void BM_ReplyToFirstSound(benchmark::State& state) {
    VoiceScene scene;
    double clipSeconds = 0;
    double leadSeconds = 0;
    for (auto _ : state) {
        scene.capture->Clear();
        scene.StepRealTime();
        const auto start = Clock::now();
        scene.speaker->AddSpeak(kTwentyWords);
        bool heard = false;
        while (!heard && Clock::now() - start < std::chrono::seconds(30)) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            scene.capture->Clear();
            scene.StepRealTime();
            heard = Audible(scene.capture->Samples());
        }
        const auto end = Clock::now();
        if (!heard) {
            state.SkipWithError("the reply was never heard");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        clipSeconds += scene.speaker->audioSource->clip->length();
        leadSeconds += LeadingSilence(*scene.speaker->audioSource->clip);
        scene.speaker->audioSource->Stop();
    }
    state.counters["reply_s"] = clipSeconds / static_cast<double>(state.iterations());
    state.counters["lead_silence_ms"] = 1000.0 * leadSeconds / static_cast<double>(state.iterations());
    state.counters["voices_left"] = scene.speech->loadedVoiceCount();
}

void BM_ReplySynthesis(benchmark::State& state) {
    VoiceScene scene;
    double audioSeconds = 0;
    for (auto _ : state) {
        std::shared_ptr<engine::AudioClip> clip;
        auto task = scene.npcVoice->SpeakCallback(kTwentyWords, 0, [&clip](auto made) { clip = std::move(made); });
        while (!clip && !task.IsDone()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            scene.app.Step(1.0f / 60.0f);
        }
        if (!clip) {
            state.SkipWithError(task.Error().c_str());
            return;
        }
        audioSeconds += clip->length();
    }
    state.counters["rtf"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["reply_s"] = audioSeconds / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_ReplyToFirstSound)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplySynthesis)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
