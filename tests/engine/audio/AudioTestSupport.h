#pragma once
// Shared by the audio tests: test tones and measurements of what the mixer produced.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audio_test {

inline std::shared_ptr<engine::AudioClip> Sine(float frequency, float seconds, int rate = 48000, float amplitude = 1.0f) {
    std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    return engine::AudioClip::FromSamples("sine", std::move(s), 1, rate).value();
}

inline std::shared_ptr<engine::AudioClip> Square(float frequency, float seconds, int rate = 48000) {
    std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::fmod(static_cast<double>(i) * frequency / rate, 1.0) < 0.5 ? 1.0f : -1.0f;
    return engine::AudioClip::FromSamples("square", std::move(s), 1, rate).value();
}

// Frequency from the rising zero crossings in [begin, end), each located between samples by
// linear interpolation; 0 when there are fewer than two.
inline double ZeroCrossingFrequency(const std::vector<float>& x, std::size_t begin, std::size_t end, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end && i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double t = static_cast<double>(i - 1) + x[i - 1] / static_cast<double>(x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * rate / (last - first);
}

inline float Peak(const std::vector<float>& x, std::size_t begin = 0, std::size_t end = SIZE_MAX) {
    float peak = 0.0f;
    for (std::size_t i = begin; i < end && i < x.size(); ++i) peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

}  // namespace audio_test
