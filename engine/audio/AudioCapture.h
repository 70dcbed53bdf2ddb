#pragma once
// The microphone: records 16 kHz mono into a VoiceRecording between Start and Stop. The window
// backend has one over SDL's capture device; a run without a device gets NoAudioCapture, which
// says why. The program sets the current one for the game to find, and owns it.
#include <string>

#include "engine/audio/VoiceRecording.h"
#include "engine/core/Result.h"

namespace engine {

class AudioCapture {
public:
    virtual ~AudioCapture() = default;
    // Empty when recording can start; otherwise one line saying why it cannot.
    virtual std::string unavailableReason() const = 0;
    // The device writes into `into` from its own thread until Stop, which waits for it.
    virtual Result<void> Start(VoiceRecording& into) = 0;
    virtual void Stop() = 0;

    // Null when the program set none (tests, tools).
    static AudioCapture* Current();
    static void SetCurrent(AudioCapture* capture);
};

// No microphone: never records, and says why.
class NoAudioCapture : public AudioCapture {
public:
    explicit NoAudioCapture(std::string reason) : reason_(std::move(reason)) {}
    std::string unavailableReason() const override { return reason_; }
    Result<void> Start(VoiceRecording&) override { return Fail(ErrorKind::Unavailable, reason_); }
    void Stop() override {}

private:
    std::string reason_;
};

}  // namespace engine
