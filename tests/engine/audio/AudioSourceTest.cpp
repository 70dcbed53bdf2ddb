/*
 * Checks how audio sources are mixed: pitch, volume, looping, one-shots, enabling, panning and
 * level metering. Each test builds sources from generated tones, starts them, advances the app in
 * fixed time steps and then measures what a capturing output received, so no sound device is
 * involved. A step of 1/60 s yields 800 frames at 48000 Hz, and most of the expected numbers
 * follow from that. Captured samples pile up across steps, so a test that measures one stretch
 * calls Clear just before it.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/CaptureAudioOutput.h"
#include "tests/support/EngineFixture.h"

namespace {

using audio_test::Peak;
using audio_test::Sine;
using audio_test::ZeroCrossingFrequency;
using engine::AudioSource;

constexpr int kRate = 48000;
constexpr float kFrame = 1.0f / 60.0f;  // 800 output frames

// Owns the audio system under test and keeps a plain pointer to the output inside it. The pointer
// is good only while audio_ lives, so nothing may read capture_ after TearDown has begun.
class AudioSourceTest : public testing_support::EngineTest {
protected:
    AudioSourceTest() {
        auto output = std::make_unique<testing_support::CaptureAudioOutput>();
        // Taken before the move below, which hands ownership of the output to the audio system.
        capture_ = output.get();
        audio_ = std::make_unique<engine::AudioSystem>(app(), std::move(output));
    }
    void TearDown() override {
        // The audio system was built on app(), so it goes before the base fixture takes its own
        // things down.
        audio_.reset();
        EngineTest::TearDown();
    }

    // Leaves the source silent: the caller sets whatever else it needs and then calls Play.
    AudioSource* MakeSource(const char* name, std::shared_ptr<engine::AudioClip> clip, float pitch = 1.0f) {
        auto* source = engine::GameObject::Create(name)->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        source->pitch = pitch;
        return source;
    }
    std::vector<float> Left() const { return capture_->Channel(0); }

    testing_support::CaptureAudioOutput* capture_ = nullptr;
    std::unique_ptr<engine::AudioSystem> audio_;
};

TEST_F(AudioSourceTest, PitchRaisesFrequencyAndShortensTheClip) {
    auto clip = Sine(440.0f, 1.0f);
    AudioSource* normal = MakeSource("normal", clip, 1.0f);
    AudioSource* raised = MakeSource("raised", clip, 1.5f);
    normal->volume = raised->volume = 0.4f;

    // Each source alone, so the mixed output holds one tone to measure.
    double measured[2];
    AudioSource* sources[2] = {normal, raised};
    for (int i = 0; i < 2; ++i) {
        capture_->Clear();
        sources[i]->Play();
        // 30 steps make 24000 frames, the whole window measured below. Even at pitch 1.5 that uses
        // only 36000 of the clip's 48000 frames, so neither tone ends inside it.
        Step(30, kFrame);
        sources[i]->Stop();
        measured[i] = ZeroCrossingFrequency(Left(), 0, 24000, kRate);
    }
    EXPECT_NEAR(measured[0], 440.0, 440.0 * 0.02);
    EXPECT_NEAR(measured[1] / measured[0], 1.5, 1.5 * 0.02);

    // Together: the raised one runs out after two thirds of the clip (32000 of 48000 frames).
    capture_->Clear();
    normal->Play();
    raised->Play();
    // 39 steps are 31200 frames, 800 short of the raised clip's end at 48000 / 1.5 = 32000; the
    // next step lands exactly on it.
    Step(39, kFrame);
    EXPECT_TRUE(raised->isPlaying());
    Step(1, kFrame);
    EXPECT_FALSE(raised->isPlaying());
    EXPECT_TRUE(normal->isPlaying());
    EXPECT_NEAR(normal->time(), 32000.0f / kRate, 1e-4);
    // Steps 41 to 60 bring the total to 48000 frames, the full length of the clip at pitch 1.
    Step(20, kFrame);
    EXPECT_FALSE(normal->isPlaying());
    const auto left = Left();
    ASSERT_EQ(left.size(), 48000u);
    // Both tones before the cut, only the plain one after it.
    EXPECT_GT(Peak(left, 0, 32000), 0.6f);
    // The window opens 100 frames past the cut, clear of the raised tone's end. One source at
    // volume 0.4 is left, while the 0.6 asked for above can only be reached by two together.
    EXPECT_NEAR(Peak(left, 32100, 48000), 0.4f, 0.01f);
    EXPECT_NEAR(ZeroCrossingFrequency(left, 32100, 48000, kRate), 440.0, 440.0 * 0.02);
}

TEST_F(AudioSourceTest, TwoLoudSourcesStayInsideFullScale) {
    auto clip = audio_test::Square(220.0f, 0.5f);
    AudioSource* a = MakeSource("a", clip);
    AudioSource* b = MakeSource("b", clip);
    a->Play();
    b->Play();
    // 16000 frames, so both half-second clips (24000 frames) sound throughout. Samples() holds
    // both channels, hence twice that count.
    Step(20, kFrame);
    const auto all = capture_->Samples();
    ASSERT_EQ(all.size(), 2u * 16000u);
    for (float s : all) ASSERT_TRUE(s >= -1.0f && s <= 1.0f) << s;
    // Limited, not scaled down: the sum still reaches close to full scale.
    EXPECT_GT(Peak(all), 0.95f);
}

TEST_F(AudioSourceTest, OutputFollowsUnscaledFrameTimeExactly) {
    struct Case {
        int frames;
        float dt;
        std::size_t expected;
    };
    // At 1/144 s a step is worth 333.33 frames: dropping the fraction each time would give 144 *
    // 333 = 47952, 48 too few. The last case runs for 7 s at 336 frames a step.
    const Case cases[] = {{60, 1.0f / 60.0f, 48000}, {144, 1.0f / 144.0f, 48000}, {1000, 0.007f, 336000}};
    for (const auto& c : cases) {
        capture_->Clear();
        Step(c.frames, c.dt);
        // The fractional remainder carries over, so the total is off by at most one frame.
        EXPECT_NEAR(static_cast<double>(capture_->Frames()), static_cast<double>(c.expected), 1.0) << c.dt;
    }
    capture_->Clear();
    engine::Time::SetTimeScale(0.0f);
    Step(60, kFrame);
    EXPECT_NEAR(static_cast<double>(capture_->Frames()), 48000.0, 1.0) << "paused game time keeps audio going";
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsTime) {
    AudioSource* source = MakeSource("loop", Sine(100.0f, 0.25f));
    source->loop = true;
    source->Play();
    Step(40, kFrame);  // 0.6667 s: two and a bit loops
    EXPECT_TRUE(source->isPlaying());
    // 32000 frames less two passes of 12000 leave 8000, which is 0.1667 s into the third.
    EXPECT_NEAR(source->time(), 0.6667f - 0.5f, 1e-3);
    source->loop = false;  // taken over at the next block: it ends at the end of this pass
    // 4000 frames of the pass remain, which is five steps; the sixth goes past the end.
    Step(6, kFrame);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndPlayRestartAndStop) {
    AudioSource* source = MakeSource("voice", Sine(300.0f, 1.0f));
    source->volume = 0.5f;
    source->Play();
    Step(6, kFrame);
    EXPECT_NEAR(Peak(Left()), 0.5f, 0.01f);
    EXPECT_NEAR(source->time(), 0.1f, 1e-4);
    source->Play();  // from the beginning again
    // Read before any step: Play itself rewinds the position, without waiting for the mixer.
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Step(3, kFrame);
    EXPECT_NEAR(source->time(), 0.05f, 1e-4);
    source->Stop();
    capture_->Clear();
    Step(3, kFrame);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Peak(Left()), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsMixOverTheClipAndPlayStopsThem) {
    AudioSource* source = MakeSource("speaker", Sine(200.0f, 2.0f, kRate, 0.3f));
    auto shot = Sine(900.0f, 0.5f, kRate, 0.3f);
    source->PlayOneShot(shot, 0.5f);
    EXPECT_TRUE(source->isPlaying()) << "a one-shot counts as playing";
    Step(6, kFrame);
    // The clip's amplitude 0.3 times the one-shot's own scale 0.5.
    EXPECT_NEAR(Peak(Left()), 0.15f, 0.01f);
    source->Play();  // replaces everything the source was playing
    capture_->Clear();
    // Only 0.1 s of the half-second one-shot has been heard, so it would still sound here had Play
    // not ended it. The peak of 0.3 and the 200 Hz reading show the clip alone.
    Step(6, kFrame);
    EXPECT_NEAR(Peak(Left()), 0.3f, 0.01f);
    EXPECT_NEAR(ZeroCrossingFrequency(Left(), 0, 4800, kRate), 200.0, 4.0);
}

TEST_F(AudioSourceTest, InactiveOrDisabledSourcesDoNotPlay) {
    AudioSource* source = MakeSource("npc", Sine(300.0f, 1.0f));
    source->Play();
    // Disabling ends the sound in progress, and a Play while disabled is refused with a warning
    // that names the object.
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Play refused.*'npc'"));

    source->SetEnabled(true);
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    Step(3, kFrame);
    EXPECT_EQ(Peak(Left()), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndCopiesDoNotShareVoices) {
    auto* holder = engine::GameObject::Create("template");
    // Switched off before the component is added, so playOnAwake cannot start anything while the
    // fields are still being filled in.
    holder->SetActive(false);
    auto* source = holder->AddComponent<AudioSource>();
    source->clip = Sine(300.0f, 1.0f);
    source->playOnAwake = true;
    source->pitch = 1.25f;
    EXPECT_FALSE(source->isPlaying());

    auto* copy = engine::Instantiate(source);
    ASSERT_NE(copy, nullptr);
    copy->gameObject()->SetActive(true);
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_FALSE(source->isPlaying());
    // The clip is shared between the two, but the playing state is not: only the activated copy
    // sounds.
    EXPECT_EQ(copy->clip, source->clip);
    EXPECT_FLOAT_EQ(copy->pitch, 1.25f);
    copy->Stop();
    EXPECT_FALSE(copy->isPlaying());
}

TEST_F(AudioSourceTest, PositionalSourcesPanAndFadeAgainstTheListener) {
    engine::GameObject::Create("camera")->AddComponent<engine::AudioListener>();
    AudioSource* right = MakeSource("right", Sine(300.0f, 1.0f, kRate, 0.8f));
    right->spatialBlend = 1.0f;
    right->minDistance = 1.0f;
    right->transform()->SetPosition({4.0f, 0.0f, 0.0f});
    right->Play();
    Step(6, kFrame);
    EXPECT_EQ(Peak(capture_->Channel(0)), 0.0f);
    // Gain falls as minDistance over distance, here 1 / 4, and a source fully to the right leaves
    // the left channel at exactly zero.
    EXPECT_NEAR(Peak(capture_->Channel(1)), 0.8f / 4.0f, 0.005f);

    // Straight ahead: both sides, attenuated by distance alone.
    right->transform()->SetPosition({0.0f, 0.0f, 2.0f});
    Step(1, kFrame);  // the change is ramped over one block
    capture_->Clear();
    Step(6, kFrame);
    // At distance 2 the gain is 1 / 2, so 0.8 becomes 0.4. A centred source reaches both channels
    // at that full value.
    EXPECT_NEAR(Peak(capture_->Channel(0)), 0.4f, 0.005f);
    EXPECT_NEAR(Peak(capture_->Channel(1)), 0.4f, 0.005f);
}

TEST_F(AudioSourceTest, ClipAtPointPlaysFromATemporaryObjectThatGoesAway) {
    AudioSource* temp = AudioSource::PlayClipAtPoint(Sine(500.0f, 0.1f), {1.0f, 2.0f, 3.0f});
    ASSERT_NE(temp, nullptr);
    EXPECT_TRUE(temp->isPlaying());
    EXPECT_NE(engine::GameObject::Find("One shot audio"), nullptr);
    Step(3, kFrame);
    EXPECT_GT(Peak(Left()), 0.5f);
    // The clip lasts 4800 frames, six steps, so it ends within this run and its object is removed.
    // temp must not be used from here on.
    Step(6, kFrame);
    EXPECT_EQ(engine::GameObject::Find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, LevelFollowsWhatTheMixerPlaysAndIsZeroWhenSilent) {
    AudioSource* loud = MakeSource("loud", Sine(300.0f, 0.5f, kRate, 0.8f));
    AudioSource* soft = MakeSource("soft", Sine(300.0f, 0.5f, kRate, 0.8f));
    AudioSource* high = MakeSource("high", Sine(3000.0f, 0.5f, kRate, 0.8f));
    soft->volume = 0.25f;
    EXPECT_EQ(loud->level(), 0.0f) << "nothing mixed yet";
    // All three play at once, yet each level and brightness below reflects its own source and not
    // the mix.
    for (auto* s : {loud, soft, high}) s->Play();
    Step(6, kFrame);
    // The envelope rides near the tone's peak; volume scales it; pitch and brightness go together.
    EXPECT_NEAR(loud->level(), 0.8f, 0.12f);
    EXPECT_NEAR(soft->level(), 0.2f, 0.04f);
    EXPECT_NEAR(loud->brightness(), 300.0f, 30.0f);
    EXPECT_NEAR(high->brightness(), 3000.0f, 100.0f);
    soft->Stop();
    EXPECT_EQ(soft->level(), 0.0f) << "a stopped source is silent at once";
    // 36 steps in all make 28800 frames, beyond the clip's 24000.
    Step(30, kFrame);  // past the clip's end
    EXPECT_FALSE(loud->isPlaying());
    EXPECT_EQ(loud->level(), 0.0f) << "a finished clip is silent";
    EXPECT_EQ(loud->brightness(), 0.0f);
}

}  // namespace
