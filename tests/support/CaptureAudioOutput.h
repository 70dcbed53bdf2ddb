#pragma once
// Keeps every sample the mixer wrote, so tests and tools can inspect what was heard. Memory grows
// with the run (48 kHz stereo is about 23 MB a minute); call Clear between measurements.
#include <mutex>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace testing_support {

class CaptureAudioOutput : public engine::AudioOutput {
public:
    void Write(const float* samples, std::size_t frames) override;

    // A copy of everything captured since the last Clear, interleaved.
    std::vector<float> Samples() const;
    // One channel of the capture.
    std::vector<float> Channel(int channel) const;
    std::size_t Frames() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<float> samples_;
};

}  // namespace testing_support
