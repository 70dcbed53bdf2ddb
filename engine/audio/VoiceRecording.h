#pragma once
// What a held talk button has recorded so far: 16 kHz mono samples, filled by a capture
// thread and read by the game, with the level of the newest block for the button's meter and
// a length limit after which further sound is dropped. Shared between the two threads, so
// every member is guarded; its owner keeps it alive while a device writes into it.
#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

namespace engine {

class VoiceRecording {
public:
    static constexpr int kSampleRate = 16000;

    explicit VoiceRecording(double limitSeconds) : limit_(static_cast<std::size_t>(limitSeconds * kSampleRate)) {}

    // Any thread. Keeps what fits under the limit; the rest marks the recording as full.
    void Append(std::span<const float> samples);
    // Empties the recording for the next press and hands back what it held.
    std::vector<float> Take();

    // Peak of the newest block, in [0, 1].
    float level() const;
    double seconds() const;
    // The limit cut sound off.
    bool full() const;

private:
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::size_t limit_;
    float level_ = 0;
    bool full_ = false;
};

}  // namespace engine
