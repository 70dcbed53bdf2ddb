/*
 * Sorts known recordings with HeardSound::Of and compares the answers. One table holds an empty
 * buffer, zeros, a faint hum, generated noise and spoken sentences, one of them with hiss added,
 * and a single loop checks the kind and the length reported for each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/stt/HeardSound.h"
#include "tests/support/SpokenSentences.h"

namespace platform::stt {
namespace {

std::vector<float> Noise(double seconds, float level, bool brown = false) {
    // The seed is fixed, so equal arguments give the same samples on every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> white(-level, level);
    std::vector<float> samples(static_cast<std::size_t>(seconds * 16000));
    float walk = 0;
    for (auto& s : samples) {
        walk = 0.98f * walk + 0.1f * white(random);
        s = brown ? walk : white(random);
    }
    return samples;
}

TEST(HeardSoundTest, TellsSilenceAndNoiseFromAVoice) {
    struct Case {
        std::string what;
        std::vector<float> samples;
        HeardKind kind;
    };
    std::vector<float> hum(32000);
    // A 50 Hz sine peaking at 0.001, an rms of about 0.0007: not digital zero, yet still expected
    // to count as silence.
    for (std::size_t i = 0; i < hum.size(); ++i) hum[i] = 0.001f * static_cast<float>(std::sin(2 * M_PI * 50 * i / 16000.0));
    std::vector<float> voiceInHiss = testing_support::Spoken16k("Do you want to play a game with me");
    const auto hiss = Noise(voiceInHiss.size() / 16000.0, 0.01f);
    for (std::size_t i = 0; i < voiceInHiss.size(); ++i) voiceInHiss[i] += hiss[i];
    const Case cases[] = {
        {"nothing", {}, HeardKind::Nothing},
        {"digital silence", std::vector<float>(32000, 0.0f), HeardKind::Silence},
        {"a quiet room's hum", hum, HeardKind::Silence},
        {"loud white noise", Noise(1.5, 0.5f), HeardKind::Noise},
        {"soft white noise", Noise(3.0, 0.05f), HeardKind::Noise},
        {"a sentence", testing_support::Spoken16k("Hello, how are you today"), HeardKind::Sound},
        {"a sentence in hiss", voiceInHiss, HeardKind::Sound},
    };
    for (const auto& c : cases) {
        const auto heard = HeardSound::Of(c.samples);
        EXPECT_EQ(heard.kind, c.kind) << c.what << " (flatness " << heard.flatness << ", rms " << heard.rms << ")";
        // The length follows from the sample count at 16 kHz: 32000 samples are 2 seconds, and the
        // empty buffer must give 0.
        EXPECT_NEAR(heard.seconds, c.samples.size() / 16000.0, 1e-9) << c.what;
    }
}

}  // namespace
}  // namespace platform::stt
