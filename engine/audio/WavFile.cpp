/*
 * Turns WAV bytes into interleaved floats, and floats back into 16-bit PCM. Decode walks the
 * chunks after the 12-byte RIFF header, has ParseFormat validate the fmt chunk, and then reads the
 * data chunk through DecodeSample. The format has to come first, because the data cannot be split
 * into samples without it. Header16 and AppendPcm16 are independent, so a caller can append blocks
 * and write a header for the running total afterwards. Values are put together byte by byte, so
 * the host's byte order does not matter.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 768000;

// The low byte comes first: 0x22 0x56 reads as 0x5622, which is 22050.
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more moved up
// 24 bits does not fit a signed int.
std::uint32_t Read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Write16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Write32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

Error Bad(std::string text) { return Fail(ErrorKind::Invalid, std::move(text)); }

bool TagIs(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Filled field by field before the checks run, so the values can be relied on only after
// ParseFormat has returned Ok.
struct Format {
    std::uint16_t code = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// The caller must have made sure that `size` bytes really follow p; only the minimum sizes are
// checked here.
Result<void> ParseFormat(const std::uint8_t* p, std::uint32_t size, Format& f) {
    if (size < 16) return Bad("fmt chunk is " + std::to_string(size) + " bytes, needs at least 16");
    f.code = Read16(p);
    f.channels = Read16(p + 2);
    // Capped at the largest int so that a huge unsigned rate does not turn negative in the cast;
    // the range check below then refuses it.
    f.sampleRate = static_cast<int>(std::min<std::uint32_t>(Read32(p + 4), 0x7FFFFFFF));
    f.blockAlign = Read16(p + 12);
    f.bits = Read16(p + 14);
    if (f.code == kFormatExtensible) {
        // The sub-format GUID starts with the ordinary format code; the rest is fixed.
        if (size < 40) return Bad("extensible fmt chunk is " + std::to_string(size) + " bytes, needs 40");
        // The GUID sits at offset 24, after the 16 basic bytes, the extension size (2), the valid
        // bits (2) and the channel mask (4).
        f.code = Read16(p + 24);
    }
    if (f.code != kFormatPcm && f.code != kFormatFloat)
        return Bad("unsupported sample format " + std::to_string(f.code) + " (only PCM and float)");
    if (f.channels != 1 && f.channels != 2)
        return Bad("unsupported channel count " + std::to_string(f.channels) + " (mono or stereo)");
    if (f.sampleRate <= 0 || f.sampleRate > kMaxSampleRate)
        return Bad("sample rate " + std::to_string(f.sampleRate) + " is out of range");
    // DecodeSample chooses by bit depth and looks at the format code only for 32 bits, so a
    // combination such as 16-bit float has to be refused here.
    const bool intOk = f.code == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatOk = f.code == kFormatFloat && f.bits == 32;
    if (!intOk && !floatOk)
        return Bad("unsupported bit depth " + std::to_string(f.bits) + (f.code == kFormatFloat ? " for float" : ""));
    // 16-bit stereo must say 2 * 16 / 8 = 4. With the checks above this also keeps blockAlign
    // above zero, which Decode divides by, and the samples tightly packed, which its indexing
    // relies on.
    if (f.blockAlign != f.channels * f.bits / 8) {
        return Bad("block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
                   " channels of " + std::to_string(f.bits) + " bits");
    }
    return Ok();
}

float DecodeSample(const std::uint8_t* p, const Format& f) {
    switch (f.bits) {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes 127/128.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<std::int16_t>(Read16(p)) / 32768.0f;
        case 24: {
            std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Extends the sign from bit 23: 0xFFFFFF is 16777215, and taking away 16777216 gives
            // -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v / 8388608.0);
        }
        // Only 32-bit samples get here, since ParseFormat lets no other depth through.
        default: {
            const std::uint32_t raw = Read32(p);
            if (f.code == kFormatFloat) {
                float v;
                std::memcpy(&v, &raw, sizeof v);
                // NaN and infinity become silence; finite values beyond 1 are kept as they are.
                return std::isfinite(v) ? v : 0.0f;
            }
            // Divided as a double, because a float cannot hold every 32-bit integer exactly.
            return static_cast<float>(static_cast<std::int32_t>(raw) / 2147483648.0);
        }
    }
}

}  // namespace

Result<WavFile::Decoded> WavFile::Decode(std::span<const std::uint8_t> bytes) {
    Decoded out;
    const std::uint8_t* base = bytes.data();
    const std::size_t size = bytes.size();
    if (size < 12) return Bad("file is " + std::to_string(size) + " bytes, too short for a RIFF header");
    if (!TagIs(base, "RIFF") || !TagIs(base + 8, "WAVE")) return Bad("not a RIFF/WAVE file");
    // Writers that stream disagree about the RIFF size, so the file's own length is what counts.
    Format format;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    // A chunk header takes 8 bytes; fewer left over at the end are ignored.
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = base + pos;
        const std::uint32_t chunkSize = Read32(chunk + 4);
        // Cannot wrap below zero, because the loop condition guarantees that pos + 8 fits in size.
        const std::size_t available = size - pos - 8;
        if (TagIs(chunk, "fmt ")) {
            if (chunkSize > available) return Bad("fmt chunk runs past the end of the file");
            if (auto parsed = ParseFormat(chunk + 8, chunkSize, format); !parsed) return parsed.error();
            haveFormat = true;
        } else if (TagIs(chunk, "data")) {
            if (!haveFormat) return Bad("data chunk comes before the fmt chunk");
            if (chunkSize > available) {
                return Bad("data chunk claims " + std::to_string(chunkSize) + " bytes but only " +
                           std::to_string(available) + " follow");
            }
            data = chunk + 8;
            dataSize = chunkSize;
            break;
        }
        // Chunks are padded to an even length.
        pos += 8 + static_cast<std::size_t>(chunkSize) + (chunkSize & 1);
    }
    if (!haveFormat) return Bad("no fmt chunk");
    // Tests the pointer and not the size, so an empty data chunk is accepted and decodes to no
    // samples.
    if (!data) return Bad("no data chunk");
    // A trailing partial frame (a writer cut off mid-frame) is dropped rather than refused.
    const std::size_t frames = dataSize / static_cast<std::size_t>(format.blockAlign);
    const int bytesPerSample = format.bits / 8;
    out.channels = format.channels;
    out.sampleRate = format.sampleRate;
    // Ten data bytes of 16-bit stereo make 10 / 4 = 2 frames, so 4 samples; the last 2 bytes are
    // never read.
    out.samples.resize(frames * static_cast<std::size_t>(format.channels));
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = DecodeSample(data + i * static_cast<std::size_t>(bytesPerSample), format);
    }
    return out;
}

std::vector<std::uint8_t> WavFile::Header16(int channels, int sampleRate, std::uint32_t dataBytes) {
    std::vector<std::uint8_t> h;
    h.reserve(kHeader16Size);
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data. The sum is
    // 32 bits wide, so callers must keep dataBytes at or below 0xFFFFFFFF - 36.
    Write32(h, 36 + dataBytes);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Write32(h, 16);
    Write16(h, kFormatPcm);
    Write16(h, static_cast<std::uint16_t>(channels));
    Write32(h, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 4 = 176400.
    Write32(h, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    Write16(h, blockAlign);
    Write16(h, 16);
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    Write32(h, dataBytes);
    return h;
}

void WavFile::AppendPcm16(std::vector<std::uint8_t>& out, std::span<const float> samples) {
    out.reserve(out.size() + samples.size() * 2);
    for (float s : samples) {
        // Non-finite values are caught first, because clamping does not bring a NaN into range and
        // lround has no usable result for one.
        const float clamped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Scaled by 32768 like the decoder, so 16-bit data survives a round trip bit for bit.
        const long scaled = std::clamp(std::lround(clamped * 32768.0f), -32768L, 32767L);
        // Full scale +1.0 became 32768 and was limited to 32767 above, so this narrowing keeps the
        // value.
        const auto v = static_cast<std::int16_t>(scaled);
        Write16(out, static_cast<std::uint16_t>(v));
    }
}

}  // namespace engine
