#pragma once
// Speech for the recogniser's tests: sentences a player might say, spoken by espeak-ng (the
// library the game links for its fallback voice) and handed back as 16 kHz mono samples or
// written as a WAV file. Include only from a test program that links platform_speech.
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/Resampler.h"
#include "engine/audio/WavFile.h"
#include "platform/speech/EspeakWorker.h"

namespace testing_support {

// "Hello, how are you today" first, as the chat's first line would be.
inline const std::vector<std::string>& PlayerSentences() {
    static const std::vector<std::string> sentences = {
        "Hello, how are you today",
        "What would you like to do this evening",
        "I think the weather is nice outside",
        "Please tell me a story about your house",
        "Do you want to play a game with me",
    };
    return sentences;
}

// The sentence as espeak-ng says it in English, at `rate` (its own rate when 0), mono.
inline platform::speech::SpeechResult Espeak(const std::string& text, int rate = 0) {
    platform::speech::VoiceConfig config;
    config.voice = "en-us";
    config.rate = 160;
    config.sampleRate = rate;
    std::promise<engine::Result<platform::speech::SpeechResult>> done;
    auto result = done.get_future();
    platform::speech::EspeakWorker::Shared().Submit(config, text, [&done](engine::Result<platform::speech::SpeechResult> r) {
        done.set_value(std::move(r));
    });
    auto spoken = result.get();
    if (!spoken) throw std::runtime_error("espeak-ng could not say \"" + text + "\": " + spoken.error().text);
    return std::move(*spoken);
}

inline std::vector<float> Spoken16k(const std::string& text) {
    const auto speech = Espeak(text);
    return engine::Resampler::Convert(speech.samples, 1, speech.sampleRate, 16000);
}

// Writes `samples` (interleaved) as a 16-bit PCM WAV file.
inline void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate, int channels = 1) {
    std::vector<std::uint8_t> bytes = engine::WavFile::Header16(channels, rate, static_cast<std::uint32_t>(samples.size() * 2));
    engine::WavFile::AppendPcm16(bytes, samples);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
