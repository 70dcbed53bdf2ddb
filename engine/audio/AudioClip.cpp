/*
 * Turns raw samples or WAV bytes into a shared clip, and a clip back into a 16-bit WAV. The
 * FromWav overloads end in the span version, which decodes and hands over to FromSamples, so
 * decoded audio passes the same checks as samples made in code. The constructor is private and
 * checks nothing itself.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <limits>

#include "engine/audio/WavFile.h"

namespace engine {
namespace {

Error Bad(std::string reason) { return Fail(ErrorKind::Invalid, std::move(reason)); }

}  // namespace

AudioClip::AudioClip(std::string clipName, std::vector<float> data, int channels, int frequency)
    : name(std::move(clipName)),
      data_(std::move(data)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int>(data_.size() / static_cast<std::size_t>(channels))) {}

Result<std::shared_ptr<AudioClip>> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                          int frequency) {
    if (channels != 1 && channels != 2) return Bad("channel count " + std::to_string(channels) + " is not 1 or 2");
    if (frequency <= 0) return Bad("sample rate " + std::to_string(frequency) + " is not positive");
    // Relies on the channel check above to avoid a modulo by zero. For example, 5 stereo samples
    // leave a remainder of 1 and are refused.
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        return Bad(std::to_string(samples.size()) + " samples do not divide into " + std::to_string(channels) +
                   " channels");
    }
    // The frame count is stored as an int, so a larger one would not survive the cast in the
    // constructor.
    if (samples.size() / static_cast<std::size_t>(channels) > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Bad("too many samples");
    for (float& s : samples) {
        if (!std::isfinite(s)) s = 0.0f;
    }
    // Uses new because std::make_shared cannot reach the private constructor.
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

Result<std::shared_ptr<AudioClip>> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name) {
    auto decoded = WavFile::Decode(bytes);
    if (!decoded) return Bad("bad WAV data: " + decoded.error().text);
    return FromSamples(std::move(name), std::move(decoded->samples), decoded->channels, decoded->sampleRate);
}

Result<std::shared_ptr<AudioClip>> AudioClip::FromWav(const std::vector<std::uint8_t>& bytes, std::string name) {
    return FromWav(std::span(bytes.data(), bytes.size()), std::move(name));
}

Result<std::shared_ptr<AudioClip>> AudioClip::FromWav(std::string_view bytes, std::string name) {
    return FromWav(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), std::move(name));
}

std::vector<std::uint8_t> AudioClip::ToWav16() const {
    // The header is given the size of the sample data in bytes, two per sample: one second of
    // stereo at 44100 Hz is 88200 samples, or 176400 bytes.
    std::vector<std::uint8_t> out = WavFile::Header16(channels_, frequency_, static_cast<std::uint32_t>(data_.size() * 2));
    WavFile::AppendPcm16(out, data_);
    return out;
}

}  // namespace engine
