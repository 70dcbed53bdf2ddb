/*
 * Checks the mixer's limiter, then the path from a playing source to an output. The fixture tests
 * build an audio system on the test application; with an output attached, each Step delivers 800
 * frames. One test puts a WAV writer in front of a capturing output, one gives the writer a path
 * it cannot create, and the last has no output and pulls blocks from its own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/WavFileAudioOutput.h"
#include "engine/core/GameObject.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/CaptureAudioOutput.h"
#include "tests/support/EngineFixture.h"

namespace {

using audio_test::Peak;
using audio_test::Sine;

TEST(MixerLimitTest, PassesQuietSamplesAndBoundsLoudOnes) {
    for (float x : {0.0f, 0.25f, -0.5f, engine::Mixer::kLimiterKnee}) EXPECT_EQ(engine::Mixer::Limit(x), x);
    // Starting from the knee also checks that the curve joins the unchanged range without a dip.
    // Equal values are allowed, since huge inputs can round to the same float below 1.
    float previous = engine::Mixer::kLimiterKnee;
    for (float x : {0.81f, 0.9f, 1.0f, 1.5f, 2.0f, 8.0f, 1e6f, INFINITY}) {
        const float y = engine::Mixer::Limit(x);
        EXPECT_LT(y, 1.0f) << x;
        EXPECT_GE(y, previous) << "rising input never falls: " << x;
        EXPECT_EQ(engine::Mixer::Limit(-x), -y) << x;
        previous = y;
    }
    // NaN compares false with every bound, so clamping by comparison alone could let it through;
    // silence is expected instead.
    EXPECT_EQ(engine::Mixer::Limit(NAN), 0.0f);
}

class MixerOutputTest : public testing_support::EngineTest {};

TEST_F(MixerOutputTest, WavFileOutputHoldsEverythingThatWasMixed) {
    const auto path = dataDir() / "mix.wav";
    auto capture = std::make_unique<testing_support::CaptureAudioOutput>();
    // Ownership moves into the WAV output and then into the audio system, so this pointer and
    // writer may be used only while audio lives.
    testing_support::CaptureAudioOutput* heard = capture.get();
    auto file = std::make_unique<engine::WavFileAudioOutput>(path.string(), std::move(capture));
    engine::WavFileAudioOutput* writer = file.get();
    {
        engine::AudioSystem audio(app(), std::move(file));
        auto* source = engine::GameObject::Create("s")->AddComponent<engine::AudioSource>();
        source->clip = Sine(440.0f, 0.2f, 22050, 0.7f);  // resampled from 22050 to 48000 Hz
        source->Play();
        // 15 steps of 800 frames are 0.25 s at 48000 Hz, so the 0.2 s tone ends inside the
        // recording.
        Step(15);
        EXPECT_EQ(writer->framesWritten(), 12000u);

        // The header is already right mid-run: the file is readable before the output closes.
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        auto decoded = engine::AudioClip::FromWav(bytes, "mix");
        ASSERT_TRUE(decoded) << decoded.error().text;
        auto clip = *decoded;
        EXPECT_EQ(clip->frequency(), 48000);
        EXPECT_EQ(clip->channels(), 2);
        const auto expected = heard->Samples();
        ASSERT_EQ(clip->data().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(clip->data()[i], expected[i], 1.0 / 32000) << i;
        // Two silent streams would match each other too; the peak shows that the tone came through
        // at its own amplitude.
        EXPECT_NEAR(Peak(expected), 0.7f, 0.01f);
        source->Stop();
    }
}

TEST_F(MixerOutputTest, UnwritableWavPathIsLoggedAndAudioGoesOn) {
    auto capture = std::make_unique<testing_support::CaptureAudioOutput>();
    testing_support::CaptureAudioOutput* heard = capture.get();
    engine::AudioSystem audio(
        app(), std::make_unique<engine::WavFileAudioOutput>((dataDir() / "no/such/dir.wav").string(), std::move(capture)));
    Step(2);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "cannot create WAV output"));
    EXPECT_EQ(heard->Frames(), 1600u);
}

// A device thread pulls blocks the way an audio callback does while the main thread starts and
// stops sources; what it pulls is the clip, and a stopped source leaves silence behind.
TEST_F(MixerOutputTest, PullModeServesADeviceThread) {
    engine::AudioSystem audio(app(), nullptr);
    engine::Mixer& mixer = audio.mixer();
    auto* source = engine::GameObject::Create("s")->AddComponent<engine::AudioSource>();
    source->clip = Sine(1000.0f, 10.0f, 48000, 0.5f);
    source->loop = true;

    std::atomic<bool> run{true};
    std::atomic<float> loudest{0.0f};
    std::thread device([&] {
        std::vector<float> block(256 * 2);
        while (run) {
            mixer.Mix(block.data(), 256);
            // Only this thread writes loudest, so the separate load and store cannot lose a larger
            // value.
            loudest = std::max(loudest.load(), Peak(block));
        }
    });
    for (int i = 0; i < 200; ++i) {
        source->pitch = 0.5f + (i % 10) * 0.1f;
        source->Play();
        Step(1);
        if (i % 3 == 0) source->Stop();
    }
    // The steps may outrun the device thread, so about 19 more blocks of 256 frames are awaited
    // from here before the peak is judged.
    const auto mixedBefore = mixer.FramesMixed();
    source->Play();
    while (mixer.FramesMixed() < mixedBefore + 4800) std::this_thread::yield();
    source->Stop();
    // Once stopped, the voice leaves the list at the next block.
    while (mixer.VoiceCount() != 0) std::this_thread::yield();
    // The device thread must keep mixing until the voice list is empty, or the wait above would
    // never end.
    run = false;
    device.join();
    EXPECT_NEAR(loudest.load(), 0.5f, 0.01f);
    std::vector<float> after(512 * 2);
    mixer.Mix(after.data(), 512);
    EXPECT_EQ(Peak(after), 0.0f);
}

}  // namespace
