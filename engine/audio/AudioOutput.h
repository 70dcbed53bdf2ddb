#pragma once
// Where the mixer's blocks go when the game pushes audio at the pace of its own frames: a device,
// a file, nothing. A pulling device (an audio callback) instead calls Mixer::Mix itself.
#include <cstddef>

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Called before the first Write and again if the mixer's format changes.
    virtual void Open(int sampleRate, int channels) {
        sampleRate_ = sampleRate;
        channels_ = channels;
    }
    // `frames` frames of interleaved float samples in the opened format.
    virtual void Write(const float* samples, std::size_t frames) = 0;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

protected:
    int sampleRate_ = 0;
    int channels_ = 0;
};

}  // namespace engine
