/*
 * Each frame turns the loudness and zero-crossing measure of an audio source into blend-shape
 * weights for jaw, vowels and eyelids. LateUpdate first smooths the opening, then the vowel mix,
 * then advances the blink timer, and sends the results through Apply, which skips weights that
 * have barely changed. AddTo connects the component to a model, and Start seeds the blink timing.
 */
#include "src/voice/MouthMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Scripts::Voice {
namespace {

// Moves `value` towards `target` as a first-order lag with the given time constant.
float Follow(float value, float target, float seconds, float dt) {
    // With no time passed the value stays put, even for a zero time constant; with time passed, a
    // zero constant jumps straight to the target.
    if (seconds <= 0.0f || dt <= 0.0f) return dt > 0.0f ? target : value;
    // The exponential makes the result independent of frame rate: after 0.08 s with a constant of
    // 0.08, about 63% of the gap is closed, in one step or several.
    return value + (target - value) * (1.0f - std::exp(-dt / seconds));
}

}  // namespace

MouthMovement* MouthMovement::AddTo(engine::GameObject* model, engine::AudioSource* voice, engine::SkinnedMeshRenderer* face) {
    if (!model) return nullptr;
    auto* mouth = model->GetComponent<MouthMovement>();
    if (!mouth) mouth = model->AddComponent<MouthMovement>();
    mouth->audioSource = voice;
    mouth->face = face;
    return mouth;
}

void MouthMovement::Start() {
    // Each character blinks on its own rhythm.
    random_ = engine::Random(static_cast<std::uint32_t>(engine::Random::GlobalRange(0, 1 << 30)));
    nextBlink_ = random_.Range(0.5f, blinkEveryMax);
}

void MouthMovement::Apply(int shape, float weight, float& written) {
    engine::SkinnedMeshRenderer* renderer = face.get();
    if (!renderer || shape < 0 || shape >= renderer->blendShapeCount()) return;
    weight = std::clamp(weight, 0.0f, 100.0f);
    // Changes under 0.05 are skipped, but zero is written exactly, so a shape last set to 0.03
    // still closes fully.
    if (weight == written || (weight != 0.0f && std::fabs(weight - written) < 0.05f)) return;
    renderer->SetBlendShapeWeight(shape, weight);
    written = weight;
}

void MouthMovement::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    const engine::AudioSource* source = audioSource.get();
    const float level = source ? source->level() : 0.0f;
    // With the default levels, 0.16 gives (0.16 - 0.02) / 0.28 = 0.5. The lower bound on the
    // divisor prevents division by zero when both levels are equal.
    const float target = std::clamp((level - quietLevel) / std::max(loudLevel - quietLevel, 1e-3f), 0.0f, 1.0f);
    open_ = Follow(open_, target, target > open_ ? openTime : closeTime, dt);
    if (target == 0.0f && open_ < 0.03f) open_ = 0.0f;  // shut, not nearly shut

    // The vowel from the brightness: few zero crossings sound like "oh", many like "ee".
    const float crossings = source ? source->brightness() : 0.0f;
    // At 1150 crossings round is 0.5; between 1600 and 2200 both targets are zero, which leaves a
    // plain "ah".
    const float round = target > 0.0f ? std::clamp((1600.0f - crossings) / 900.0f, 0.0f, 1.0f) : 0.0f;
    const float wide = target > 0.0f ? std::clamp((crossings - 2200.0f) / 1500.0f, 0.0f, 1.0f) : 0.0f;
    round_ = Follow(round_, round, 0.06f, dt);
    wide_ = Follow(wide_, wide, 0.06f, dt);
    const float ah = std::max(0.0f, 1.0f - round_ - wide_);
    Apply(shapes.open, 40.0f * open_, written_[0]);
    Apply(shapes.a, 85.0f * open_ * ah, written_[1]);
    Apply(shapes.i, 85.0f * open_ * wide_, written_[2]);
    Apply(shapes.o, 80.0f * open_ * round_, written_[3]);

    // Blinks run on game time: a paused game holds its characters' eyes as they are.
    float lid = 0.0f;
    if (blinkTime_ >= 0.0f) {
        blinkTime_ += dt;
        if (blinkTime_ >= blinkSeconds) {
            blinkTime_ = -1.0f;
            nextBlink_ = random_.Range(blinkEveryMin, blinkEveryMax);
        } else {
            // Half a sine wave: the lid is open at the start, shut at half of blinkSeconds and
            // open again at the end.
            lid = std::sin(3.14159265f * blinkTime_ / blinkSeconds);
        }
    } else if (dt > 0.0f) {
        nextBlink_ -= dt;
        if (nextBlink_ <= 0.0f) blinkTime_ = 0.0f;
    }
    Apply(shapes.blinkLeft, 100.0f * lid, written_[4]);
    Apply(shapes.blinkRight, 100.0f * lid, written_[5]);
}

}  // namespace Scripts::Voice
