#pragma once
// The characters' animator controller: the parameters their scripts set ("Speed", "MotionSpeed",
// "Grounded", "Jump", "FreeFall", "Talk"), the moves on the base layer (idle breathing, walk and
// run blended by "Speed", jump, free fall, landing) and, on the "Gestures" layer above, talking
// and the emotes, all as procedural clips on the CharacterRig skeleton. Built once and shared.
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"

namespace app::assets {

class CharacterAnimation {
public:
    // State names scripts ask for.
    static constexpr const char* kLocomotion = "Idle Walk Run Blend";
    static constexpr const char* kJumpStart = "JumpStart";
    static constexpr const char* kInAir = "InAir";
    static constexpr const char* kJumpLand = "JumpLand";
    static constexpr const char* kGesturesLayer = "Gestures";
    static constexpr const char* kEmpty = "Empty";
    static constexpr const char* kTalk = "Talk";
    static constexpr const char* kWave = "Wave";
    static constexpr const char* kCheer = "Cheer";
    static constexpr const char* kDance = "Dance";

    // "Speed" values at which the blend is all idle, all walk and all run.
    static constexpr float kWalkSpeed = 2.0f;
    static constexpr float kRunSpeed = 5.335f;

    static std::shared_ptr<const engine::AnimatorController> Controller();
    // The animator of a character model (made when it has none), playing Controller().
    static engine::Animator* AddTo(engine::GameObject* character);
};

}  // namespace app::assets
