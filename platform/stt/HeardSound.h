#pragma once
// What a recording holds before it goes to the recogniser: nothing, silence, noise without a
// voice (hiss, wind, a fan), or sound worth recognising. A recogniser given silence or noise
// invents a word ("you"), so those never reach it.
#include <span>
#include <string>

namespace platform::stt {

enum class HeardKind { Nothing, Silence, Noise, Sound };

struct HeardSound {
    HeardKind kind = HeardKind::Nothing;
    double seconds = 0;
    float rms = 0, peak = 0;
    // Mean spectral flatness of the loud frames (geometric over arithmetic mean of the power
    // spectrum): near 0.56 for white noise, far lower for a voice, whose energy sits in its
    // harmonics and formants.
    double flatness = 0;

    // 16 kHz mono samples.
    static HeardSound Of(std::span<const float> samples);
};

}  // namespace platform::stt
