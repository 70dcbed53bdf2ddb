/*
 * Walks the output frames, maps each one back to a fractional input position and blends the four
 * input frames around it with Cubic, channel by channel.
 */
#include "engine/audio/Resampler.h"

#include <cmath>

namespace engine {

std::vector<float> Resampler::Convert(std::span<const float> samples, int channels, int fromRate, int toRate) {
    if (fromRate <= 0 || toRate <= 0 || fromRate == toRate || channels <= 0) {
        return {samples.begin(), samples.end()};
    }
    const auto stride = static_cast<std::size_t>(channels);
    // Counts whole frames only, so a trailing partial frame is dropped.
    const auto inFrames = static_cast<long long>(samples.size() / stride);
    const auto outFrames = static_cast<long long>(std::llround(static_cast<double>(inFrames) * toRate / fromRate));
    std::vector<float> out(static_cast<std::size_t>(outFrames) * stride);
    // Frames outside the input read as silence, because the four-point window reaches past both
    // ends.
    auto at = [&](long long frame, std::size_t channel) {
        if (frame < 0 || frame >= inFrames) return 0.0f;
        return samples[static_cast<std::size_t>(frame) * stride + channel];
    };
    // Input frames per output frame: 22050 to 44100 Hz gives 0.5, so output frame 3 sits at 1.5,
    // index 1 with t 0.5.
    const double step = static_cast<double>(fromRate) / toRate;
    for (long long i = 0; i < outFrames; ++i) {
        const double position = static_cast<double>(i) * step;
        const auto index = static_cast<long long>(position);
        const auto t = static_cast<float>(position - static_cast<double>(index));
        for (std::size_t c = 0; c < stride; ++c) {
            out[static_cast<std::size_t>(i) * stride + c] =
                Cubic(at(index - 1, c), at(index, c), at(index + 1, c), at(index + 2, c), t);
        }
    }
    return out;
}

}  // namespace engine
