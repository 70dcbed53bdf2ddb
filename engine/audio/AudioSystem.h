#pragma once
// Hooks a Mixer into an Application: at the end of every frame it copies the AudioSources'
// settings into their voices and, when it has an output, mixes exactly the audio that the frame's
// unscaled delta time spans and writes it there. Owns the mixer (which owns the output) and makes
// it the active one for as long as it lives. Pausing game time (timeScale 0) does not pause audio.
// It must go before the Application it is hooked into.
#include <memory>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"

namespace engine {

class Application;

class AudioSystem {
public:
    // A null output means pull mode: a device callback calls mixer().Mix itself and the frame only
    // synchronises settings.
    AudioSystem(Application& app, std::unique_ptr<AudioOutput> output, int sampleRate = Mixer::kDefaultSampleRate,
                int channels = Mixer::kDefaultChannels);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    Mixer& mixer() { return mixer_; }
    // The frame's work, also callable directly by a driver that runs no Application.
    void Step(double unscaledDeltaTime);

private:
    Application& app_;
    Mixer mixer_;
    int systemId_ = 0;
};

}  // namespace engine
