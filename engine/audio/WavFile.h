#pragma once
// Reads and writes RIFF/WAVE bytes. Decoding accepts what desktop tools and our own writers
// produce (8/16/24/32-bit integer PCM and 32-bit float, mono or stereo, WAVE_FORMAT_EXTENSIBLE
// included) and reports the first problem in words; encoding always writes 16-bit PCM.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class WavFile {
public:
    struct Decoded {
        std::vector<float> samples;  // interleaved, nominally in [-1, 1]
        int channels = 0;
        int sampleRate = 0;
    };

    // The size of the header Header16 writes: the data chunk starts at this offset.
    static constexpr std::size_t kHeader16Size = 44;

    // Says what is wrong (kind Invalid) when the bytes are not a WAV file this engine can play.
    static Result<Decoded> Decode(std::span<const std::uint8_t> bytes);

    // A canonical 44-byte header for 16-bit PCM whose data chunk holds `dataBytes` bytes.
    static std::vector<std::uint8_t> Header16(int channels, int sampleRate, std::uint32_t dataBytes);
    // Appends samples as little-endian 16-bit PCM (clamped to [-1, 1], rounded to nearest).
    static void AppendPcm16(std::vector<std::uint8_t>& out, std::span<const float> samples);
};

}  // namespace engine
