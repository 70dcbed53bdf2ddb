#pragma once
// A piece of sound held in memory: interleaved float samples (mono or stereo) at a sample rate.
// Clips are shared assets (held by std::shared_ptr) and their samples never change after
// creation, which is what lets the mixer read them from the audio thread without a lock.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class AudioClip {
public:
    // Refused (kind Invalid) when the channel count is not 1 or 2, the rate is not positive or
    // the sample count is not a whole number of frames. Non-finite samples become silence.
    static Result<std::shared_ptr<AudioClip>> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                          int frequency);
    // Decodes WAV bytes (see WavFile for the formats); malformed or unsupported input is refused
    // the same way as by FromSamples.
    static Result<std::shared_ptr<AudioClip>> FromWav(std::span<const std::uint8_t> bytes, std::string name = {});
    static Result<std::shared_ptr<AudioClip>> FromWav(const std::vector<std::uint8_t>& bytes, std::string name = {});
    static Result<std::shared_ptr<AudioClip>> FromWav(std::string_view bytes, std::string name = {});

    // The whole clip as a 16-bit PCM WAV file.
    std::vector<std::uint8_t> ToWav16() const;

    std::string name;

    int channels() const { return channels_; }
    // Sample rate in Hz.
    int frequency() const { return frequency_; }
    // Length in sample frames (one sample per channel), as the audio tools count "samples".
    int samples() const { return frames_; }
    // Length in seconds.
    float length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }
    // Interleaved samples, channels() per frame.
    const std::vector<float>& data() const { return data_; }
    // Sample of one channel at a frame, 0 outside the clip.
    float Sample(int frame, int channel) const {
        if (frame < 0 || frame >= frames_) return 0.0f;
        return data_[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_) +
                     static_cast<std::size_t>(channel)];
    }

private:
    AudioClip(std::string clipName, std::vector<float> data, int channels, int frequency);

    std::vector<float> data_;
    int channels_ = 1;
    int frequency_ = 0;
    int frames_ = 0;
};

}  // namespace engine
