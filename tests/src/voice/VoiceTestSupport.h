#pragma once
// A game scene's voice as the tests need it: the real espeak-ng engine, the two voice managers,
// character models with their speakers, and a mixer whose output the tests read.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "platform/speech/DefaultVoices.h"
#include "platform/speech/EspeakSpeechEngine.h"
#include "src/characters/PlayerCustomize.h"
#include "src/voice/NPCVoice.h"
#include "src/voice/TTSWebRequest.h"
#include "src/voice/TextToVoice.h"
#include "tests/support/CaptureAudioOutput.h"
#include "tests/support/EngineFixture.h"

namespace voice_test {

class VoiceTest : public testing_support::EngineTest {
protected:
    VoiceTest() {
        engine::Resources::Clear();
        platform::speech::RegisterDefaultVoices();
        auto output = std::make_unique<testing_support::CaptureAudioOutput>();
        capture = output.get();
        audio = std::make_unique<engine::AudioSystem>(app(), std::move(output));
        speech = std::make_shared<platform::speech::EspeakSpeechEngine>();
        Scripts::NPC::NPCVoice::SetCurrentEngine(speech);
        engine::GameObject* managers = engine::GameObject::Create("Voice");
        npcVoice = managers->AddComponent<Scripts::NPC::NPCVoice>();
        managers->AddComponent<Scripts::Voice::TTSWebRequest>();
    }
    void TearDown() override {
        audio.reset();
        EngineTest::TearDown();
        Scripts::NPC::NPCVoice::SetCurrentEngine(nullptr);
        engine::Resources::Clear();
    }

    // A character model as the template lays it out: appearance, a voice source at the head and
    // the speaker playing through it, with a record applied (which sets the voice pitch).
    Scripts::Voice::TextToVoice* Character(const std::string& name, float audioPitch = 1.0f) {
        engine::GameObject* model = engine::GameObject::Create(name);
        auto* customize = model->AddComponent<Scripts::Player::PlayerCustomize>();
        engine::GameObject* head = engine::GameObject::Create("Voice", model->transform());
        customize->voiceSource = head->AddComponent<engine::AudioSource>();
        Scripts::Data::CharacterData record;
        record.name = name;
        record.audioPitch = audioPitch;
        customize->LoadCharacter(record);
        return Scripts::Voice::TextToVoice::AddTo(customize);
    }

    // Steps frames until `done`; the short sleeps let the speech thread work. The cap only keeps a
    // broken build from hanging.
    bool StepUntil(const std::function<bool()>& done, const std::function<void()>& eachFrame = {}) {
        for (int i = 0; i < 20000 && !done(); ++i) {
            Step();
            if (eachFrame) eachFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Waits, without stepping, until the speech thread has finished everything it was given.
    bool WaitForSpeechThread() {
        for (int i = 0; i < 30000 && speech->Backlog() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return speech->Backlog() == 0;
    }

    testing_support::CaptureAudioOutput* capture = nullptr;
    std::unique_ptr<engine::AudioSystem> audio;
    std::shared_ptr<platform::speech::EspeakSpeechEngine> speech;
    Scripts::NPC::NPCVoice* npcVoice = nullptr;
};

// What one audio output played, seen once a frame: every start of a clip, where it started, how
// far it got and whether it ran to its end.
struct PlayWatch {
    struct Play {
        std::shared_ptr<const engine::AudioClip> clip;  // kept, so a replaced clip can still be measured
        float startedAt;
        float furthest;
        bool ended = false;
    };

    explicit PlayWatch(const engine::AudioSource* watched) : source(watched) {}

    void Observe() {
        const bool playing = source->isPlaying();
        const float t = source->time();
        const std::shared_ptr<const engine::AudioClip> clip = source->clip;
        if (playing) {
            const bool restarted = plays.empty() || !wasPlaying || clip != plays.back().clip || t < lastTime;
            if (restarted) plays.push_back({clip, t, t});
            plays.back().furthest = std::max(plays.back().furthest, t);
        } else if (wasPlaying && !plays.empty()) {
            plays.back().ended = true;
        }
        wasPlaying = playing;
        lastTime = t;
    }
    bool Done() const { return !plays.empty() && !wasPlaying; }

    const engine::AudioSource* source;
    std::vector<Play> plays;
    bool wasPlaying = false;
    float lastTime = 0;
};

}  // namespace voice_test
