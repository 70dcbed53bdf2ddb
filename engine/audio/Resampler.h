#pragma once
// Converts whole buffers of interleaved samples between sample rates (speech comes out of its
// synthesiser at 22050 Hz; the game may want another rate). Uses the same four-point cubic
// interpolation as the mixer; meant for offline conversion, not for a real-time stream.
#include <span>
#include <vector>

namespace engine {

class Resampler {
public:
    // Returns the input unchanged when the rates match or are not positive.
    static std::vector<float> Convert(std::span<const float> samples, int channels, int fromRate, int toRate);

    // Catmull-Rom through four neighbouring samples b..c at fraction t in [0, 1): smoother than
    // linear interpolation, so pitched and converted sound keeps less aliasing hiss, and cheap.
    static float Cubic(float a, float b, float c, float d, float t) {
        const float c1 = 0.5f * (c - a);
        const float c2 = a - 2.5f * b + 2.0f * c - 0.5f * d;
        const float c3 = 0.5f * (d - a) + 1.5f * (b - c);
        return ((c3 * t + c2) * t + c1) * t + b;
    }
};

}  // namespace engine
