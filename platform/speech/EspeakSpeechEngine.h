#pragma once
// The speech engine of the desktop game: espeak-ng, driven through the process's EspeakWorker so
// that synthesis never runs on the main thread. Owns the table of loaded voices (each a parsed
// VoiceConfig); the native library itself belongs to the worker.
//
// A voice model is two resources. `key` is the model: for espeak-ng a JSON marker
//   {"engine": "espeak-ng"}
// (other fields are ignored; a model made for another synthesiser is refused). `key.config` is
// the VoiceConfig JSON. Loading reads and checks both and checks the voice and variant against
// the voices espeak-ng has, so a bad model fails at load rather than at the first line.
#include <map>
#include <mutex>
#include <string>

#include "platform/speech/EspeakWorker.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceConfig.h"

namespace platform::speech {

class EspeakSpeechEngine : public SpeechEngine {
public:
    EspeakSpeechEngine();

    VoiceHandle LoadVoice(const std::string& key) override;
    engine::Task<SpeechResult> Speak(VoiceHandle voice, const std::string& text) override;
    bool ReleaseVoice(VoiceHandle voice) override;

    // The settings a loaded voice speaks with; false when the voice is not loaded.
    bool GetVoiceConfig(VoiceHandle voice, VoiceConfig& out) const;
    // The thread that synthesises (the same for every engine of the process).
    std::thread::id workerThreadId() const { return worker_.threadId(); }
    // Speak requests of the whole process that are queued or being synthesised.
    std::size_t Backlog() const { return worker_.Backlog(); }
    // Blocks until the process's speech requests are all done (their results posted), or the
    // timeout passes; true when idle.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const { return worker_.WaitUntilIdle(timeout); }

private:
    EspeakWorker& worker_;
    mutable std::mutex mutex_;
    std::map<std::uint64_t, VoiceConfig> voices_;
    std::uint64_t nextId_ = 1;
};

}  // namespace platform::speech
