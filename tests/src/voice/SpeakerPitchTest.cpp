/*
 * Measures what a character's pitch does to the sound that reaches the output. One clip is
 * synthesised once and played through two characters with different pitch, while the mixed output
 * is captured. Playing faster shortens the capture and packs the same swings into fewer samples,
 * so both the length and the rate of sign changes should differ by the pitch ratio. The check is
 * run with the default voice and with a neural one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/speech/NeuralSpeechEngine.h"
#include "src/voice/SynthesizeClip.h"
#include "tests/support/VoiceModels.h"
#include "tests/src/voice/VoiceTestSupport.h"

namespace {

using Scripts::Voice::TextToVoice;

// Sign changes of a signal, counted only when it swings past +-threshold, so the faint noise of
// resampled silence does not count.
int Crossings(const std::vector<float>& x, float threshold = 0.02f) {
    int count = 0;
    // The side of the last clear swing, 0 before the first. Samples inside the threshold leave it
    // alone: 0.5, 0.01, -0.5, 0.3 gives two crossings, since 0.01 is skipped and the first swing
    // only sets the side.
    int side = 0;
    for (float s : x) {
        const int now = s > threshold ? 1 : (s < -threshold ? -1 : 0);
        if (now != 0 && now != side) {
            if (side != 0) ++count;
            side = now;
        }
    }
    return count;
}

class SpeakerPitchTest : public voice_test::VoiceTest {};

TEST_F(SpeakerPitchTest, TheRecordsAudioPitchMakesTheSameClipFasterAndHigher) {
    auto task = Scripts::Voice::SynthesizeClip(speech, Scripts::NPC::NPCVoice::kDefaultVoiceModel,
                                               "Hello, I am so happy to see you again.");
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
    ASSERT_TRUE(task.Succeeded()) << task.Error();
    const auto clip = *task.Result();
    EXPECT_EQ(speech->loadedVoiceCount(), 0);

    TextToVoice* speakers[2] = {Character("Mia", 1.0f), Character("Noa", 1.5f)};
    EXPECT_FLOAT_EQ(speakers[1]->audioSource->pitch, 1.5f) << "the record's pitch is on the speaker's output";
    double frames[2];
    double crossingRate[2];
    for (int i = 0; i < 2; ++i) {
        // The capture is emptied before each play, so its length measures this speaker's clip
        // alone.
        capture->Clear();
        speakers[i]->Speech(clip);
        ASSERT_TRUE(StepUntil([&] { return !speakers[i]->audioSource->isPlaying(); }));
        const auto left = capture->Channel(0);
        // The mix up to the frame the clip ended in; what follows it is silence.
        frames[i] = static_cast<double>(left.size());
        crossingRate[i] = Crossings(left) / frames[i];
        // Enough crossings are required for the ratio below to mean something; a nearly silent
        // capture would make it depend on a few stray swings.
        EXPECT_GT(Crossings(left), 200);
    }
    // 800 samples at 48000 a second. Playback is checked once a frame, so the captured length can
    // be off by about that much.
    const double frameLength = 48000.0 / 60.0;
    EXPECT_NEAR(frames[0], clip->length() * 48000.0, frameLength);
    EXPECT_NEAR(frames[0] / frames[1], 1.5, 0.03) << "ends after two thirds of the time";
    // The crossings stay about the same in number but fall into two thirds of the samples, so the
    // rate per sample rises by 1.5. The tolerance is a tenth of that.
    EXPECT_NEAR(crossingRate[1] / crossingRate[0], 1.5, 0.15) << "sounds half as high again";
}

// The neural voice's clip through the same two outputs: the character's pitch is on its output,
// whichever engine made the clip.
TEST_F(SpeakerPitchTest, TheRecordsAudioPitchMakesTheHubVoicesClipFasterAndHigher) {
    const auto model = testing_support::CachedHubFile(testing_support::kVoiceRepo, testing_support::kVoiceFile);
    const auto config = testing_support::CachedHubFile(testing_support::kVoiceRepo, std::string(testing_support::kVoiceFile) + ".json");
    // The voice files are used only if they are already in the local cache; otherwise the test is
    // skipped rather than failed.
    if (!model || !config) GTEST_SKIP() << "the hub voice " << testing_support::kVoiceFile << " is not in the hub cache";
    engine::Resources::RegisterFile("voices/neural", *model);
    engine::Resources::RegisterFile("voices/neural.config", *config);
    auto neural = std::make_shared<platform::speech::NeuralSpeechEngine>(platform::speech::NeuralSpeechEngine::Options{2, 0, 0.2f});
    auto task = Scripts::Voice::SynthesizeClip(neural, "voices/neural", "Hello, I am so happy to see you again.");
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
    ASSERT_TRUE(task.Succeeded()) << task.Error();
    const auto clip = *task.Result();
    // The clip's own rate differs from the 48000 used for the output above. Both speakers play the
    // same clip, so the ratios below do not depend on it.
    EXPECT_EQ(clip->frequency(), 22050);

    TextToVoice* speakers[2] = {Character("Mia", 1.0f), Character("Noa", 1.3f)};
    double frames[2];
    double crossingRate[2];
    for (int i = 0; i < 2; ++i) {
        capture->Clear();
        speakers[i]->Speech(clip);
        ASSERT_TRUE(StepUntil([&] { return !speakers[i]->audioSource->isPlaying(); }));
        const auto left = capture->Channel(0);
        frames[i] = static_cast<double>(left.size());
        crossingRate[i] = Crossings(left) / frames[i];
    }
    EXPECT_NEAR(frames[0] / frames[1], 1.3, 0.03) << "ends sooner";
    EXPECT_NEAR(crossingRate[1] / crossingRate[0], 1.3, 0.13) << "sounds higher by the character's pitch";
}

}  // namespace
