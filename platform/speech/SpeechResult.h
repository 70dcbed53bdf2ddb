#pragma once
// The audio of one spoken text: mono float samples at a sample rate, as a speech engine
// delivers it. Turned into a playable clip with ToClip.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace platform::speech {

struct SpeechResult {
    std::vector<float> samples;  // mono, in [-1, 1]
    int sampleRate = 0;

    float Seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
    // Refused only if its rate is not positive.
    engine::Result<std::shared_ptr<engine::AudioClip>> ToClip(std::string name) const {
        return engine::AudioClip::FromSamples(std::move(name), samples, 1, sampleRate);
    }
};

}  // namespace platform::speech
