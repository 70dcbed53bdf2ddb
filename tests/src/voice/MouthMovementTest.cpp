/*
 * Checks that MouthMovement drives a face's blend shapes from what an audio source really puts
 * out, and that the eyes blink on their own. The fixture builds a character with a face mesh and a
 * voice source and joins them with MouthMovement::AddTo. The tests play a generated clip, step the
 * game frame by frame and read the shape weights back from the renderer.
 */
#include "src/voice/MouthMovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "tests/support/CaptureAudioOutput.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestMeshes.h"

namespace {

using Scripts::Voice::MouthMovement;

// Syllables: a 220 Hz voice swelling and fading four times a second, as speech does.
std::shared_ptr<engine::AudioClip> Syllables(float seconds, int rate = 48000) {
    std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The swell goes from 0 to 1 and back four times a second: it is 0 at t = 0, 1 at t =
        // 0.125 and 0 again at t = 0.25. The loudest sample therefore stays within 0.6.
        const double swell = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * 4.0 * t);
        s[i] = static_cast<float>(0.6 * swell * std::sin(2.0 * std::numbers::pi * 220.0 * t));
    }
    return engine::AudioClip::FromSamples("syllables", std::move(s), 1, rate).value();
}

class MouthMovementTest : public testing_support::EngineTest {
protected:
    MouthMovementTest() {
        audio_ = std::make_unique<engine::AudioSystem>(app(), std::make_unique<testing_support::CaptureAudioOutput>());
        engine::GameObject* model = engine::GameObject::Create("Character");
        face_ = engine::GameObject::Create("Body", model->transform())->AddComponent<engine::SkinnedMeshRenderer>();
        face_->SetSharedMesh(testing_support::NamedMesh("body", 36));
        voice_ = engine::GameObject::Create("Voice", model->transform())->AddComponent<engine::AudioSource>();
        mouth_ = MouthMovement::AddTo(model, voice_, face_);
    }
    void TearDown() override {
        // The audio system was built on app(), so it has to go before the base fixture tears down.
        audio_.reset();
        EngineTest::TearDown();
    }
    float Weight(int shape) const { return face_->GetBlendShapeWeight(shape); }
    // Adds up the mouth shapes, so that one comparison with 0 covers all four of them.
    float MouthWeights() const {
        const auto& s = mouth_->shapes;
        return Weight(s.open) + Weight(s.a) + Weight(s.i) + Weight(s.o);
    }

    std::unique_ptr<engine::AudioSystem> audio_;
    engine::SkinnedMeshRenderer* face_ = nullptr;
    engine::AudioSource* voice_ = nullptr;
    MouthMovement* mouth_ = nullptr;
};

TEST_F(MouthMovementTest, TheMouthMovesWithTheVoiceAndIsShutWhenItIsSilent) {
    Step(30);
    EXPECT_EQ(MouthWeights(), 0.0f) << "a silent character's mouth is shut";

    voice_->clip = Syllables(1.5f);
    voice_->Play();
    std::set<int> openings;  // the jaw's weight, to the nearest whole number, frame by frame
    float widest = 0.0f;
    // Sixty frames are one second, shorter than the 1.5 s clip, so the voice is still playing
    // throughout and about four syllables are seen.
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        openings.insert(static_cast<int>(std::lround(Weight(mouth_->shapes.open))));
        widest = std::max(widest, mouth_->openness());
    }
    EXPECT_GT(widest, 0.6f) << "loud syllables open the mouth wide";
    EXPECT_GT(openings.size(), 10u) << "the mouth opens and closes with the syllables";
    // The set is ordered, so its first element is the smallest jaw weight seen. The loop has
    // filled it, so reading that element is valid.
    EXPECT_TRUE(openings.count(0) || *openings.begin() < 10) << "and nearly shuts between them";

    voice_->Stop();
    Step(20);
    EXPECT_EQ(MouthWeights(), 0.0f) << "shut again a third of a second after the voice stops";
}

TEST_F(MouthMovementTest, TheMouthFollowsTheOutputsVolumeNotTheClip) {
    voice_->clip = Syllables(1.0f);
    voice_->mute = true;
    voice_->Play();
    // Forty frames are two thirds of a second, within the one-second clip. The source is thus
    // still playing, and the shut mouth can only come from the muting.
    Step(40);
    EXPECT_TRUE(voice_->isPlaying());
    EXPECT_EQ(MouthWeights(), 0.0f) << "a muted voice moves no mouth";
}

TEST_F(MouthMovementTest, TheEyesBlinkNowAndThenOnGameTime) {
    const int lid = mouth_->shapes.blinkLeft;
    int blinks = 0;
    bool closed = false;
    float shut = 0.0f;
    int open = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {  // twenty seconds
        Step();
        const float w = Weight(lid);
        EXPECT_FLOAT_EQ(w, Weight(mouth_->shapes.blinkRight)) << "both eyes together";
        shut = std::max(shut, w);
        if (w == 0.0f) ++open;
        // A blink is counted once, on the frame where the lid passes 50; closed keeps the
        // following frames of the same blink from counting again.
        if (w > 50.0f && !closed) ++blinks;
        closed = w > 50.0f;
    }
    EXPECT_GT(shut, 90.0f) << "a blink closes the eyes";
    // Every 2 to 6 seconds: 3 to 10 blinks in twenty seconds.
    EXPECT_GE(blinks, 3);
    EXPECT_LE(blinks, 11);
    // Of the 1200 frames more than 1080 must have a lid weight of exactly 0, which leaves fewer
    // than 120 for all the blinks together.
    EXPECT_GT(open, 60 * 20 * 9 / 10) << "wide open between blinks";
}

}  // namespace
