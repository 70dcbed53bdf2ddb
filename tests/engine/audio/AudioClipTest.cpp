/*
 * Checks AudioClip's WAV decoding, WAV writing and sample validation without touching an audio
 * device. The small Put helpers append little-endian fields to a byte vector, and MakeWav uses
 * them to turn a WavHeader plus raw data into a complete file image. Two table-driven tests feed
 * such images to FromWav: one compares decoded floats, the other damages a good file and looks for
 * a phrase in the error text. The remaining tests cover the round trip through ToWav16, the
 * absence of a warning on failure, and the layout checks in FromSamples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/audio/AudioClip.h"
#include "tests/support/LogCapture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low byte first, as RIFF requires: 0x01020304 is appended as 04 03 02 01.
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so a shorter tag needs padding, as in "fmt "
// with its trailing space.
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Describes the header MakeWav writes, valid or not. The defaults give 16-bit mono PCM at 8000 Hz,
// which the malformed cases use as their good starting point.
struct WavHeader {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    // A negative value means the block align is computed from channels and bits. Zero or more is
    // written as given, even if it contradicts them.
    int blockAlignOverride = -1;
    bool extensible = false;
    Bytes extraChunk;  // written between fmt and data, as-is
};

WavHeader Header(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, int align = -1) {
    WavHeader s;
    s.format = format;
    s.channels = channels;
    s.rate = rate;
    s.bits = bits;
    s.blockAlignOverride = align;
    return s;
}
WavHeader Extensible(WavHeader s) {
    s.extensible = true;
    return s;
}
WavHeader WithChunk(WavHeader s, Bytes chunk) {
    s.extraChunk = std::move(chunk);
    return s;
}

// Builds a WAV file by hand, so the decoder is checked against the format rather than against
// our own writer.
Bytes MakeWav(const WavHeader& header, const Bytes& data) {
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // patched below
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    // The extensible body is 40 bytes: the 16 basic ones, a 2-byte extension size and 22 bytes of
    // extension.
    Put32(b, header.extensible ? 40 : 16);
    // An extensible header carries the marker 0xFFFE here, and the real format moves into the
    // extension below.
    Put16(b, header.extensible ? 0xFFFE : header.format);
    Put16(b, header.channels);
    Put32(b, header.rate);
    // Stereo 16-bit gives 2 * 16 / 8 = 4 bytes per frame. The division rounds down, so 12-bit mono
    // would give 1; that case passes an override of 2 to keep the bit depth as the thing being
    // rejected.
    const int align = header.blockAlignOverride >= 0 ? header.blockAlignOverride : header.channels * header.bits / 8;
    Put32(b, header.rate * static_cast<std::uint32_t>(align));
    Put16(b, static_cast<std::uint16_t>(align));
    Put16(b, header.bits);
    if (header.extensible) {
        // The 22 bytes that follow are valid bits (2), speaker mask (4), format (2) and the rest
        // of the GUID (14). Mask 3 is front left plus front right, and 4 is front centre.
        Put16(b, 22);
        Put16(b, header.bits);
        Put32(b, header.channels == 2 ? 3 : 4);
        Put16(b, header.format);
        const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        b.insert(b.end(), guidTail, guidTail + 14);
    }
    // The extra chunk has to bring its own tag, size and pad byte, because nothing is added around
    // it.
    b.insert(b.end(), header.extraChunk.begin(), header.extraChunk.end());
    PutTag(b, "data");
    Put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // The RIFF size leaves out its own tag and size field, so a 46-byte file stores 38. It can
    // only be filled in once everything has been appended.
    const auto riff = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

TEST(AudioClipTest, RoundTripThroughWav16KeepsFormatAndSamples) {
    std::vector<float> samples;
    for (int i = 0; i < 2000; ++i) {
        samples.push_back(std::sin(i * 0.05f) * 0.9f);
        samples.push_back(i % 2 ? -1.0f : 1.0f);  // full scale on the right channel
    }
    auto clip = engine::AudioClip::FromSamples("tone", samples, 2, 22050).ValueOr(nullptr);
    ASSERT_NE(clip, nullptr);
    // samples() counts frames per channel, while data() holds the interleaved values: 2000 against
    // 4000 here.
    EXPECT_EQ(clip->samples(), 2000);
    EXPECT_FLOAT_EQ(clip->length(), 2000.0f / 22050.0f);

    const auto wav = clip->ToWav16();
    auto decoded = engine::AudioClip::FromWav(wav, "back");
    ASSERT_TRUE(decoded) << decoded.error().text;
    auto back = *decoded;
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frequency(), 22050);
    ASSERT_EQ(back->data().size(), samples.size());
    // The tolerance is one 16-bit step. Full scale +1.0 needs all of it, since the largest 16-bit
    // value decodes to 32767 / 32768, while -1.0 is exactly representable.
    for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(back->data()[i], samples[i], 1.0 / 32768) << i;

    // 16-bit data that came from a 16-bit file is written back bit for bit.
    EXPECT_EQ(back->ToWav16(), wav);
}

struct FormatCase {
    const char* label;
    WavHeader header;
    Bytes data;
    std::vector<float> expected;
};

TEST(AudioClipTest, DecodesEveryIntegerDepthFloatAndExtensible) {
    // Returns the bit pattern of a float as four little-endian bytes, the way a float WAV stores
    // it.
    auto f32 = [](float v) {
        std::uint32_t raw;
        std::memcpy(&raw, &v, 4);
        Bytes b;
        Put32(b, raw);
        return b;
    };
    Bytes floats = f32(0.25f);
    for (std::uint8_t x : f32(-0.75f)) floats.push_back(x);
    // The size field says 3, yet the chunk occupies 4 bytes. A decoder that skipped only 3 would
    // read the next tag one byte early and miss the data chunk.
    Bytes odd = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // odd size, one pad byte
    // Integer samples are divided by half their range. In 8-bit, 0 gives (0 - 128) / 128 = -1 and
    // 255 gives 127 / 128. The 16-bit bytes 00 40 are 0x4000, so 16384 / 32768 = 0.5, and the
    // 32-bit 0xC0000000 gives -0.5. The last case has 5 bytes with 4-byte frames, so one frame
    // remains and the fifth byte is ignored.
    const std::vector<FormatCase> cases = {
        {"8-bit is unsigned", Header(1, 1, 8000, 8), {0, 128, 255}, {-1.0f, 0.0f, 127.0f / 128}},
        {"16-bit", Header(1, 1, 8000, 16), {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40}, {-1.0f, 32767.0f / 32768, 0.5f}},
        {"24-bit", Header(1, 1, 8000, 24), {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}, {-1.0f, 0.5f}},
        {"32-bit int", Header(1, 1, 8000, 32), {0x00, 0x00, 0x00, 0xC0}, {-0.5f}},
        {"32-bit float", Header(3, 1, 8000, 32), floats, {0.25f, -0.75f}},
        {"stereo 16-bit", Header(1, 2, 8000, 16), {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
        {"extensible 16-bit", Extensible(Header(1, 1, 8000, 16)), {0x00, 0x40}, {0.5f}},
        {"extensible float", Extensible(Header(3, 1, 8000, 32)), f32(0.125f), {0.125f}},
        {"padded chunk before data", WithChunk(Header(1, 1, 8000, 16), odd), {0x00, 0x40}, {0.5f}},
        {"partial last frame is dropped", Header(1, 2, 8000, 16), {0x00, 0x40, 0x00, 0xC0, 0x00}, {0.5f, -0.5f}},
    };
    for (const auto& c : cases) {
        auto decoded = engine::AudioClip::FromWav(MakeWav(c.header, c.data), c.label);
        ASSERT_TRUE(decoded) << c.label << ": " << decoded.error().text;
        auto clip = *decoded;
        EXPECT_EQ(clip->channels(), c.header.channels) << c.label;
        EXPECT_EQ(clip->frequency(), 8000) << c.label;
        // Has to stop the test on a mismatch, because the loop below indexes both vectors by the
        // expected size.
        ASSERT_EQ(clip->data().size(), c.expected.size()) << c.label;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(clip->data()[i], c.expected[i], 1e-6) << c.label << " sample " << i;
    }
}

// A way to build one bad file, with a phrase its error text has to contain. Matching a phrase
// shows that the intended check refused the file, not an earlier one.
struct MalformedCase {
    const char* label;
    std::function<Bytes()> make;
    const char* errorMentions;
};

TEST(AudioClipTest, MalformedHeadersFailWithAReason) {
    const Bytes oneSample = {0x00, 0x40};
    // Yields a fresh 46-byte file on each call, so edits in one case do not leak into another.
    // Offsets used below: 0 RIFF tag, 8 WAVE tag, 12 fmt tag, 16 fmt size, 36 data tag, 40 data
    // size, 44 the sample.
    auto good = [&] { return MakeWav(WavHeader{}, oneSample); };
    // Most cases break one field. Cutting at 36 removes the data chunk, and cutting at 30 leaves
    // 10 of the 16 fmt bytes. Byte 40 is the low byte of the data size, turning 2 into 255; byte
    // 43 is the high byte, giving 0xFF000002, which also exercises offsets that could overflow 32
    // bits.
    const std::vector<MalformedCase> cases = {
        {"empty", [] { return Bytes{}; }, "too short"},
        {"not RIFF", [&] { auto b = good(); b[0] = 'X'; return b; }, "not a RIFF"},
        {"not WAVE", [&] { auto b = good(); b[8] = 'A'; return b; }, "not a RIFF"},
        {"no data chunk", [&] { auto b = good(); b.resize(36); return b; }, "no data chunk"},
        {"no fmt chunk", [&] { auto b = good(); std::memcpy(b.data() + 12, "junk", 4); std::memcpy(b.data() + 36, "more", 4); return b; }, "no fmt chunk"},
        {"data before fmt", [&] { auto b = good(); std::memcpy(b.data() + 12, "data", 4); return b; }, "before the fmt"},
        {"fmt too short", [&] { auto b = good(); b[16] = 8; return b; }, "needs at least 16"},
        {"fmt past end", [&] { auto b = good(); b.resize(30); return b; }, "past the end"},
        {"ADPCM", [&] { return MakeWav(Header(2, 1, 8000, 4), oneSample); }, "unsupported sample format 2"},
        {"no channels", [&] { return MakeWav(Header(1, 0, 8000, 16, 2), oneSample); }, "channel count 0"},
        {"six channels", [&] { return MakeWav(Header(1, 6, 8000, 16), Bytes(12)); }, "channel count 6"},
        {"rate zero", [&] { return MakeWav(Header(1, 1, 0, 16), oneSample); }, "sample rate 0"},
        {"12-bit", [&] { return MakeWav(Header(1, 1, 8000, 12, 2), oneSample); }, "bit depth 12"},
        {"64-bit float", [&] { return MakeWav(Header(3, 1, 8000, 64), Bytes(8)); }, "bit depth 64 for float"},
        {"block align lies", [&] { return MakeWav(Header(1, 1, 8000, 16, 4), oneSample); }, "block align 4"},
        {"data past end", [&] { auto b = good(); b[40] = 0xFF; return b; }, "only 2 follow"},
        {"huge data size", [&] { auto b = good(); b[43] = 0xFF; return b; }, "only 2 follow"},
    };
    for (const auto& c : cases) {
        const Bytes bytes = c.make();
        const auto decoded = engine::AudioClip::FromWav(bytes, c.label);
        ASSERT_FALSE(decoded) << c.label;
        const std::string& error = decoded.error().text;
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.label << ": " << error;
    }
}

// The caller decides what a bad clip means (the voice logs it, a test fails), so the clip says
// what is wrong and writes no log line of its own.
TEST(AudioClipTest, FailureIsReturnedNotLogged) {
    // Has to exist before FromWav runs, or a warning written during the call would go unseen.
    testing_support::LogCapture log;
    const auto decoded = engine::AudioClip::FromWav(std::string_view("RIFF"), "broken.wav");
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().kind, engine::ErrorKind::Invalid);
    EXPECT_NE(decoded.error().text.find("too short"), std::string::npos) << decoded.error().text;
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "broken\\.wav"));
}

TEST(AudioClipTest, FromSamplesChecksTheLayout) {
    const auto uneven = engine::AudioClip::FromSamples("a", {0.1f, 0.2f, 0.3f}, 2, 48000);
    ASSERT_FALSE(uneven);
    EXPECT_NE(uneven.error().text.find("do not divide"), std::string::npos);
    EXPECT_FALSE(engine::AudioClip::FromSamples("b", {0.1f}, 3, 48000));
    EXPECT_FALSE(engine::AudioClip::FromSamples("c", {0.1f}, 1, 0));

    // Non-finite samples do not fail the clip: NaN and infinity become silence and the finite
    // neighbour is kept.
    auto clip = engine::AudioClip::FromSamples("d", {NAN, 0.5f, INFINITY}, 1, 100).ValueOr(nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->data(), (std::vector<float>{0.0f, 0.5f, 0.0f}));
}

}  // namespace
