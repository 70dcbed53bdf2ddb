#include "engine/backend/sdl/SdlAudioDevice.h"

#include "engine/backend/sdl/SdlAudioCapture.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/VoiceRecording.h"

namespace engine {
namespace {

// With SDL_AUDIODRIVER=dummy the device runs its callback in real time and plays into nothing,
// which is enough to see that it pulls the game's mix.
TEST(SdlAudioDeviceTest, PullsTheMixWhileOpenAndStopsWhenClosed) {
    Mixer mixer(48000, 2);
    auto opened = SdlAudioDevice::Open(mixer);
    if (!opened) GTEST_SKIP() << "no SDL audio driver here: " << opened.error().text;
    auto device = std::move(opened).value();
    EXPECT_EQ(device->sampleRate(), 48000);
    EXPECT_EQ(device->channels(), 2);

    auto clip = AudioClip::FromSamples("tone", std::vector<float>(48000 * 2, 0.25f), 2, 48000).ValueOr(nullptr);
    ASSERT_TRUE(clip);
    auto voice = std::make_shared<AudioVoice>();
    voice->Start(clip, AudioVoice::Params{});
    mixer.AddVoice(voice);

    // The voice only advances when somebody mixes it, and nothing here calls Mix but the device.
    // The bound only keeps a broken device from hanging the test; a loaded machine may take long
    // to schedule the audio thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (voice->Time() == 0.0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(voice->Time(), 0.0) << "the device never pulled from the mixer";

    device.reset();
    const auto mixed = mixer.FramesMixed();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(mixer.FramesMixed(), mixed) << "a closed device still mixes";
}

// The microphone is found at start but opened only by the first Start; a Stop before any Start
// has nothing to stop, and the device opened once serves every later press.
TEST(SdlAudioCaptureTest, TheMicrophoneOpensAtTheFirstStartAndServesEveryPressAfter) {
    auto opened = SdlAudioCapture::Open();
    if (!opened) GTEST_SKIP() << "no SDL capture device here: " << opened.error().text;
    auto microphone = std::move(opened).value();
    EXPECT_FALSE(microphone->deviceName().empty());
    EXPECT_EQ(microphone->unavailableReason(), "");
    microphone->Stop();
    VoiceRecording recording(5.0);
    for (int press = 0; press < 3; ++press) {
        const auto started = microphone->Start(recording);
        ASSERT_TRUE(started.ok()) << "press " << press << ": " << started.error().text;
        microphone->Stop();
    }
}

}  // namespace
}  // namespace engine
