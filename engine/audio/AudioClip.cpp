#include "engine/audio/AudioClip.h"

#include <cmath>
#include <limits>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::shared_ptr<AudioClip> Fail(const std::string& name, const std::string& reason, std::string* error) {
    if (error) {
        *error = reason;
    } else {
        LogWarning("audio clip '" + name + "': " + reason);
    }
    return nullptr;
}

}  // namespace

AudioClip::AudioClip(std::string clipName, std::vector<float> data, int channels, int frequency)
    : name(std::move(clipName)),
      data_(std::move(data)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int>(data_.size() / static_cast<std::size_t>(channels))) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency, std::string* error) {
    if (channels != 1 && channels != 2) {
        return Fail(name, "channel count " + std::to_string(channels) + " is not 1 or 2", error);
    }
    if (frequency <= 0) return Fail(name, "sample rate " + std::to_string(frequency) + " is not positive", error);
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        return Fail(name, std::to_string(samples.size()) + " samples do not divide into " +
                              std::to_string(channels) + " channels", error);
    }
    if (samples.size() / static_cast<std::size_t>(channels) > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return Fail(name, "too many samples", error);
    }
    for (float& s : samples) {
        if (!std::isfinite(s)) s = 0.0f;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                              std::string* error) {
    WavFile::Decoded decoded;
    std::string reason;
    if (!WavFile::Decode(bytes, decoded, reason)) return Fail(name, "bad WAV data: " + reason, error);
    return FromSamples(std::move(name), std::move(decoded.samples), decoded.channels, decoded.sampleRate, error);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<std::uint8_t>& bytes, std::string name,
                                              std::string* error) {
    return FromWav(std::span(bytes.data(), bytes.size()), std::move(name), error);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, std::string name, std::string* error) {
    return FromWav(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), std::move(name),
                   error);
}

std::vector<std::uint8_t> AudioClip::ToWav16() const {
    std::vector<std::uint8_t> out = WavFile::Header16(channels_, frequency_, static_cast<std::uint32_t>(data_.size() * 2));
    WavFile::AppendPcm16(out, data_);
    return out;
}

}  // namespace engine
