/*
 * Append measures its block's peak before it takes the lock, then stores what fits; Take swaps the
 * samples out and clears the level and the full flag under one lock.
 */
#include "engine/audio/VoiceRecording.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VoiceRecording::Append(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    std::lock_guard lock(mutex_);
    level_ = std::min(peak, 1.0f);
    // The inner min keeps the unsigned subtraction from wrapping. With a limit of 16000 and 15900
    // held, room is 100, so a block of 160 stores 100 samples and sets full_.
    const std::size_t room = limit_ - std::min(limit_, samples_.size());
    if (samples.size() > room) full_ = true;
    samples_.insert(samples_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(room, samples.size())));
}

std::vector<float> VoiceRecording::Take() {
    std::lock_guard lock(mutex_);
    std::vector<float> out;
    out.swap(samples_);
    level_ = 0;
    full_ = false;
    return out;
}

float VoiceRecording::level() const {
    std::lock_guard lock(mutex_);
    return level_;
}

double VoiceRecording::seconds() const {
    std::lock_guard lock(mutex_);
    return static_cast<double>(samples_.size()) / kSampleRate;
}

bool VoiceRecording::full() const {
    std::lock_guard lock(mutex_);
    return full_;
}

}  // namespace engine
