/*
 * Checks a recording that a capture thread fills with blocks and the game polls and then takes: it
 * keeps samples up to its time limit, at 16000 a second, and drops the rest. A capture without a
 * microphone must refuse to start.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/audio/AudioCapture.h"
#include "engine/audio/VoiceRecording.h"

namespace {

TEST(VoiceRecordingTest, KeepsWhatFitsUnderTheLimitAndSaysItWasCut) {
    engine::VoiceRecording recording(0.5);  // 8000 samples
    const std::vector<float> block(3000, 0.25f);
    recording.Append(block);
    recording.Append(block);
    EXPECT_FALSE(recording.full());
    EXPECT_FLOAT_EQ(recording.level(), 0.25f);
    std::vector<float> loud(3000, -0.75f);
    // 6000 samples are already held, so just 2000 of these 3000 fit. The level still becomes 0.75,
    // the size of the newest block's samples without their sign.
    recording.Append(loud);
    EXPECT_TRUE(recording.full());
    EXPECT_DOUBLE_EQ(recording.seconds(), 0.5);
    EXPECT_FLOAT_EQ(recording.level(), 0.75f);

    const std::vector<float> taken = recording.Take();
    ASSERT_EQ(taken.size(), 8000u);
    EXPECT_FLOAT_EQ(taken[5999], 0.25f);
    EXPECT_FLOAT_EQ(taken[6000], -0.75f);
    // Taking starts the next press afresh.
    EXPECT_FALSE(recording.full());
    EXPECT_EQ(recording.seconds(), 0.0);
    EXPECT_EQ(recording.level(), 0.0f);
}

TEST(VoiceRecordingTest, ACaptureThreadAndTheGameShareIt) {
    engine::VoiceRecording recording(1.0);
    std::thread device([&] {
        const std::vector<float> block(160, 0.1f);
        for (int i = 0; i < 200; ++i) recording.Append(block);  // 2 s offered, 1 s kept
    });
    while (!recording.full()) (void)recording.level();
    // The device still offers its remaining blocks to a full recording; joining first lets Take
    // run with no writer left.
    device.join();
    EXPECT_EQ(recording.Take().size(), 16000u);
}

TEST(VoiceRecordingTest, NoMicrophoneRefusesToStartAndSaysWhy) {
    engine::NoAudioCapture none("no microphone in a headless run");
    engine::VoiceRecording recording(1.0);
    EXPECT_EQ(none.unavailableReason(), "no microphone in a headless run");
    const auto started = none.Start(recording);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().kind, engine::ErrorKind::Unavailable);
}

}  // namespace
