/*
 * Enabled listeners share one list in order of enabling, so the last entry is current and
 * disabling it hands over to the one enabled before it.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

namespace engine {

std::vector<AudioListener*>& AudioListener::Enabled() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

AudioListener* AudioListener::Current() {
    auto& listeners = Enabled();
    return listeners.empty() ? nullptr : listeners.back();
}

AudioListener::~AudioListener() { OnDisable(); }

void AudioListener::OnEnable() {
    auto& listeners = Enabled();
    // Removing first keeps repeated enabling from leaving duplicates.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
    listeners.push_back(this);
}

void AudioListener::OnDisable() {
    auto& listeners = Enabled();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

}  // namespace engine
