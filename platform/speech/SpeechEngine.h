#pragma once
// Offline text to speech: load a voice model from resources, speak text with it asynchronously,
// release it. Implementations synthesise off the main thread; a Speak task's continuations run
// on the main thread. Counts the voices loaded and released so their pairing can be checked.
#include <atomic>
#include <string>

#include "engine/core/Task.h"
#include "platform/speech/SpeechResult.h"
#include "platform/speech/VoiceHandle.h"

namespace platform::speech {

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // Reads the model `key` and its `key.config` from engine::Resources. An empty handle when
    // either is missing or unusable; the reason is logged as an error.
    virtual VoiceHandle LoadVoice(const std::string& key) = 0;
    // The whole text as audio. Fails (with the reason as the task's error) for an empty text, a
    // voice that is not loaded, or a synthesis error. The voice's settings are taken when Speak
    // is called, so releasing the voice afterwards does not affect this request.
    virtual engine::Task<SpeechResult> Speak(VoiceHandle voice, const std::string& text) = 0;
    // Frees the voice; false (with a warning) when it was not loaded or already released.
    virtual bool ReleaseVoice(VoiceHandle voice) = 0;

    // Successful loads and releases over the engine's life.
    int loadCount() const { return loads_; }
    int releaseCount() const { return releases_; }
    int loadedVoiceCount() const { return loads_ - releases_; }

protected:
    void CountLoad() { ++loads_; }
    void CountRelease() { ++releases_; }

private:
    std::atomic<int> loads_{0};
    std::atomic<int> releases_{0};
};

}  // namespace platform::speech
