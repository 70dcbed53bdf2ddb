/*
 * Collects the written audio in one interleaved buffer and hands out copies, with a mutex held in
 * each method so that writing and reading may happen on different threads.
 */
#include "tests/support/CaptureAudioOutput.h"

namespace testing_support {

void CaptureAudioOutput::Write(const float* samples, std::size_t frames) {
    std::lock_guard lock(mutex_);
    // A frame holds one sample per channel, so 256 stereo frames append 512 floats.
    samples_.insert(samples_.end(), samples, samples + frames * static_cast<std::size_t>(channels_));
}

std::vector<float> CaptureAudioOutput::Samples() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

std::vector<float> CaptureAudioOutput::Channel(int channel) const {
    std::lock_guard lock(mutex_);
    std::vector<float> out;
    // A channel that does not exist gives an empty result, and the check also keeps the stride
    // below from being zero.
    if (channels_ <= 0 || channel < 0 || channel >= channels_) return out;
    const auto stride = static_cast<std::size_t>(channels_);
    out.reserve(samples_.size() / stride);
    // In stereo, channel 1 takes indexes 1, 3, 5 and so on.
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples_.size(); i += stride) out.push_back(samples_[i]);
    return out;
}

std::size_t CaptureAudioOutput::Frames() const {
    std::lock_guard lock(mutex_);
    return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0;
}

void CaptureAudioOutput::Clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
}

}  // namespace testing_support
