#include "platform/stt/HeardSound.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace platform::stt {

namespace {

// Below these a recording is silence: a quiet room on a laptop microphone stays well under
// them, while speech at arm's length peaks far above.
constexpr float kSilenceRms = 0.004f;
constexpr float kSilencePeak = 0.02f;
// Speech stays under 0.25 on average even when whispered; broadband noise is above 0.4.
constexpr double kNoiseFlatness = 0.35;
constexpr int kFrame = 512;

// Radix-2 FFT in place (kFrame is a power of two).
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * M_PI / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

double Flatness(std::span<const float> frame) {
    std::vector<std::complex<double>> spectrum(kFrame);
    for (int i = 0; i < kFrame; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * M_PI * i / (kFrame - 1));
        spectrum[static_cast<std::size_t>(i)] = frame[static_cast<std::size_t>(i)] * window;
    }
    Fft(spectrum);
    // 100 Hz to 7 kHz: where a microphone hears both voices and noise.
    const int low = 100 * kFrame / 16000, high = 7000 * kFrame / 16000;
    double logSum = 0, sum = 0;
    for (int b = low; b < high; ++b) {
        const double power = std::norm(spectrum[static_cast<std::size_t>(b)]) + 1e-12;
        logSum += std::log(power);
        sum += power;
    }
    const double n = high - low;
    return std::exp(logSum / n) / (sum / n);
}

}  // namespace

HeardSound HeardSound::Of(std::span<const float> samples) {
    HeardSound heard;
    heard.seconds = static_cast<double>(samples.size()) / 16000.0;
    if (samples.empty()) return heard;
    double sum = 0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
        heard.peak = std::max(heard.peak, std::fabs(s));
    }
    heard.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
    if (heard.rms < kSilenceRms && heard.peak < kSilencePeak) {
        heard.kind = HeardKind::Silence;
        return heard;
    }
    // The frames louder than a tenth of the loudest one decide (pauses between words are not
    // the voice); at most 200 of them, evenly spread.
    std::vector<std::pair<double, std::size_t>> frames;
    for (std::size_t at = 0; at + kFrame <= samples.size(); at += kFrame) {
        double energy = 0;
        for (std::size_t i = at; i < at + kFrame; ++i) energy += static_cast<double>(samples[i]) * samples[i];
        frames.push_back({energy, at});
    }
    if (frames.empty()) {
        heard.kind = HeardKind::Sound;
        return heard;
    }
    const double loudest = std::max_element(frames.begin(), frames.end())->first;
    std::vector<std::size_t> loud;
    for (const auto& [energy, at] : frames) {
        if (energy >= loudest * 0.1) loud.push_back(at);
    }
    const std::size_t stride = std::max<std::size_t>(1, loud.size() / 200);
    double flatness = 0;
    int counted = 0;
    for (std::size_t i = 0; i < loud.size(); i += stride, ++counted) flatness += Flatness(samples.subspan(loud[i], kFrame));
    heard.flatness = flatness / std::max(1, counted);
    heard.kind = heard.flatness > kNoiseFlatness ? HeardKind::Noise : HeardKind::Sound;
    return heard;
}

}  // namespace platform::stt
