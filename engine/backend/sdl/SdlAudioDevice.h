#pragma once
// Plays the engine's mix through an SDL audio device: SDL's callback thread pulls blocks straight
// from the Mixer (its pull API), in the mixer's rate and channel count; SDL converts if the device
// wants something else. Owns the device and the SDL audio subsystem reference. The mixer must
// outlive this object, and should have no push output while the device pulls from it.
#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace engine {

class Mixer;

// ALSA writes its own lines straight to standard error when a machine has no sound card; this
// quietens them for the process. Whatever starts SDL's audio first (the device, the microphone)
// calls it before.
void QuietenAlsa();

class SdlAudioDevice {
public:
    // Says why (kind Unavailable) when no device opens (then the caller should give the mixer a
    // push output, so the game's audio still advances).
    static Result<std::unique_ptr<SdlAudioDevice>> Open(Mixer& mixer);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // The SDL driver in use ("pulseaudio", "alsa", "dummy"...).
    const std::string& driver() const { return driver_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

private:
    explicit SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {}
    static void Callback(void* self, unsigned char* stream, int length);

    Mixer& mixer_;
    unsigned device_ = 0;
    bool subsystem_ = false;
    std::string driver_;
    int sampleRate_ = 0;
    int channels_ = 0;
};

}  // namespace engine
