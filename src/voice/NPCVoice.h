#pragma once
// The scene's voice synthesiser. For every line it loads a fresh voice of one of its voice models,
// has the speech engine synthesise the line off the main thread, hands the clip back on the main
// thread and then releases exactly the voice that call loaded. No voice stays loaded between
// lines. The speech engine is shared with the program, which chooses it.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceHandle.h"
#include "src/voice/SynthesizeClip.h"

namespace Scripts::NPC {

class NPCVoice : public engine::Cloneable<NPCVoice> {
public:
    // The model every reply speaks with unless the scene (or the program's configuration) names
    // another one.
    static constexpr const char* kDefaultVoiceModel = "voices/en-female-1";

    // The synthesiser of the running scene; set in Awake, cleared when this one is destroyed.
    static inline engine::Ref<NPCVoice> instance;

    // Resource keys of the voice models (each with its "<key>.config"); an index chooses one.
    std::vector<std::string> voiceModelKeys{kDefaultVoiceModel};
    // The voice loaded most recently. By the time its line is delivered it has been released.
    platform::speech::VoiceHandle voice;
    // The engine that synthesises; when empty, the program's current engine is used.
    std::shared_ptr<platform::speech::SpeechEngine> engine;

    // The engine of the whole program (set by it at start, cleared at exit).
    static void SetCurrentEngine(std::shared_ptr<platform::speech::SpeechEngine> speechEngine);
    static std::shared_ptr<platform::speech::SpeechEngine> CurrentEngine();

    void Awake() override;
    void OnDestroy() override;

    // Synthesises `text` with voiceModelKeys[index] and hands the clip to clipCallback on the main
    // thread. Returns at once; overlapping calls each use and release their own voice, and their
    // clips arrive in the order their synthesis finishes. On any failure clipCallback is not
    // called and the returned task fails; left unobserved (as the speakers leave it), that failure
    // is written to the log.
    engine::Task<std::shared_ptr<engine::AudioClip>> SpeakCallback(const std::string& text, int index,
                                                                   Scripts::Voice::ClipCallback clipCallback);

private:
    std::shared_ptr<platform::speech::SpeechEngine> Engine() const;
};

}  // namespace Scripts::NPC
