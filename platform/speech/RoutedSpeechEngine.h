#pragma once
// The program's speech engine: hands each voice model to the engine made for it. A model whose
// configuration is a neural voice's (NeuralVoiceConfig::LooksNeural) goes to the neural engine,
// any other to espeak-ng. It owns neither engine (both are shared with the program) and keeps
// only which engine each of its handles belongs to.
#include <map>
#include <memory>
#include <mutex>

#include "platform/speech/SpeechEngine.h"

namespace platform::speech {

class RoutedSpeechEngine : public SpeechEngine {
public:
    RoutedSpeechEngine(std::shared_ptr<SpeechEngine> neural, std::shared_ptr<SpeechEngine> espeak);

    VoiceHandle LoadVoice(const std::string& key) override;
    engine::Task<SpeechResult> Speak(VoiceHandle voice, const std::string& text) override;
    bool ReleaseVoice(VoiceHandle voice) override;

private:
    struct Routed {
        SpeechEngine* engine = nullptr;
        VoiceHandle inner;
    };
    std::shared_ptr<SpeechEngine> neural_;
    std::shared_ptr<SpeechEngine> espeak_;
    mutable std::mutex mutex_;
    std::map<std::uint64_t, Routed> voices_;
    std::uint64_t nextId_ = 1;
};

}  // namespace platform::speech
