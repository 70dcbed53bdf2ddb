#pragma once
// Moves a character's face with its voice: the mouth's blend shapes follow how loud (and how
// bright, for the vowel) the character's audio output sounds in the mixer, smoothed, and close
// when it is silent; the eyelids blink at random intervals. It owns nothing: it reads the audio
// output and writes blend-shape weights of the face's renderer, both parts of the model.
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Random.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Scripts::Voice {

class MouthMovement : public engine::Cloneable<MouthMovement> {
public:
    // Blend-shape indices of the face (those of the character template's body meshes).
    struct Shapes {
        int open = 16;   // jaw open
        int a = 0;       // "ah": open and a little wide
        int i = 1;       // "ee": wide
        int o = 4;       // "oh": round
        int blinkLeft = 10;
        int blinkRight = 11;
    };

    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::SkinnedMeshRenderer> face;
    Shapes shapes;
    // Level (AudioSource::level) below which the mouth stays shut, and the level of a fully open
    // mouth.
    float quietLevel = 0.02f;
    float loudLevel = 0.3f;
    // How fast the mouth follows the voice, in seconds, opening and closing.
    float openTime = 0.03f;
    float closeTime = 0.08f;
    // Seconds between blinks (drawn uniformly), and how long one lasts.
    float blinkEveryMin = 2.0f;
    float blinkEveryMax = 6.0f;
    float blinkSeconds = 0.16f;

    void Start() override;
    void LateUpdate() override;

    // How open the mouth is now, 0 (shut) to 1.
    float openness() const { return open_; }
    // Whether the eyelids are closing or opening right now.
    bool blinking() const { return blinkTime_ >= 0.0f; }

    // The mouth adds its own part of the face; the blend weights the character's record sets
    // stay as they are.
    static MouthMovement* AddTo(engine::GameObject* model, engine::AudioSource* voice, engine::SkinnedMeshRenderer* face);

private:
    void Apply(int shape, float weight, float& written);

    engine::Random random_{0};
    float open_ = 0.0f;
    float round_ = 0.0f;
    float wide_ = 0.0f;
    float nextBlink_ = 0.0f;
    float blinkTime_ = -1.0f;  // -1 between blinks
    // What this component wrote last to each shape, so a weight is only written when it changes.
    float written_[6] = {0, 0, 0, 0, 0, 0};
};

}  // namespace Scripts::Voice
