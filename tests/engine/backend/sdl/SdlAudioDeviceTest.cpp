#include "engine/backend/sdl/SdlAudioDevice.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/Mixer.h"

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

}  // namespace
}  // namespace engine
