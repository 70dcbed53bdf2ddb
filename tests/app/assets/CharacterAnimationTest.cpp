/*
 * Drives a live character through its Animator's parameters and checks what comes out: the state
 * each layer is in, how far bones turn, where the skin ends up and which animation events are
 * heard. Layer 0 carries standing, walking, running and jumping; layer 1 carries talk and emotes
 * and is otherwise in its empty state. A test sets a parameter, steps the engine so that the blend
 * can settle, and then measures. Events collect in one list from set-up onwards, so tests that
 * count them depend on everything stepped before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/assets/characters/CharacterAnimation.h"
#include "app/assets/characters/CharacterAssets.h"
#include "app/assets/characters/CharacterRig.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using app::assets::CharacterAnimation;
using app::assets::CharacterAssets;
using app::assets::CharacterRig;
using engine::Animator;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// A live copy of the character template, as scene 1 makes them.
class CharacterAnimationTest : public testing_support::EngineTest {
protected:
    // The catalogue comes first because the template is built from it. Both hang under an inactive
    // root, while the copy is instantiated without that parent and so is live and animates. Tests
    // use the animator unchecked, which the assertion at the end allows.
    void SetUp() override {
        templates = GameObject::Create("Templates");
        templates->SetActive(false);
        auto catalogue = CharacterAssets::BuildCatalogue(templates->transform());
        GameObject* characterTemplate = CharacterAssets::BuildCharacterTemplate(templates->transform(), catalogue);
        character = engine::Instantiate(characterTemplate);
        animator = character->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        // Each event is stamped with the engine time of the frame that reports it, so recorded
        // times are no finer than the step used.
        animator->onAnimationEvent.AddListener([this](const engine::AnimationEvent& e) {
            events.push_back({engine::Time::time(), e.functionName, e.animatorClipInfoWeight});
        });
    }

    Transform* Bone(int bone) const {
        // The path starts below the character, so the armature's name has to be put in front of
        // the bone chain.
        return character->transform()->Find(std::string("Armature/") + BonePath(bone));
    }
    static std::string BonePath(int bone) {
        const auto& bones = CharacterRig::Bones();
        std::string path = bones[static_cast<std::size_t>(bone)].name;
        // Climbs from the bone to the root, whose parent is negative, putting each name in front.
        // For UpperArm.L the path grows to Chest/UpperArm.L, then Spine/Chest/UpperArm.L, then
        // Hips/Spine/Chest/UpperArm.L.
        for (int b = bones[static_cast<std::size_t>(bone)].parent; b >= 0; b = bones[static_cast<std::size_t>(b)].parent)
            path = std::string(bones[static_cast<std::size_t>(b)].name) + "/" + path;
        return path;
    }
    // How far a bone is turned from its modelled rest, in degrees.
    float Bent(int bone) const { return Quaternion::Angle(Quaternion::identity, Bone(bone)->localRotation()); }
    // The largest turn of a bone seen over some seconds of play.
    float MostBent(int bone, float seconds) {
        // A swinging limb passes through its rest on the way, so a single reading could miss the
        // movement; the peak over the whole span is kept. The loop counts sixtieths of a second
        // and makes one default Step for each, about 60 for one second.
        float most = 0;
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
            Step();
            most = std::max(most, Bent(bone));
        }
        return most;
    }
    std::vector<Vector3> Skin() const {
        std::vector<Vector3> out;
        // Baking applies the current pose, so the result changes from frame to frame and has to be
        // fetched again after each step.
        character->transform()->Find("Body")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>()->BakeMesh(out);
        return out;
    }

    struct Heard {
        float time;
        std::string name;
        float weight;
    };
    // The fixture does not delete these objects; they are plain pointers to what the scene holds.
    GameObject* templates = nullptr;
    GameObject* character = nullptr;
    Animator* animator = nullptr;
    std::vector<Heard> events;
};

TEST_F(CharacterAnimationTest, AtRestTheCharacterBreathesWithoutBendingAnyLimbFar) {
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(CharacterAnimation::kLocomotion));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName(CharacterAnimation::kEmpty));
    Step();
    // Taken after one step, as the reference that the chest must have moved away from 0.8 s later.
    const Quaternion chest = Bone(CharacterRig::Chest)->localRotation();
    for (int bone = 0; bone < CharacterRig::kBoneCount; ++bone) EXPECT_LT(Bent(bone), 12) << CharacterRig::Bones()[static_cast<std::size_t>(bone)].name;
    StepSeconds(0.8f);  // a quarter of a breath
    EXPECT_GT(Quaternion::Angle(chest, Bone(CharacterRig::Chest)->localRotation()), 1) << "breathing";
    // 6.4 s covers two whole breaths of 3.2 s, so any leg movement tied to breathing would show.
    EXPECT_LT(MostBent(CharacterRig::UpperLegL, 6.4f), 1) << "the legs stand still";
}

TEST_F(CharacterAnimationTest, SpeedBlendsFromStandingToWalkingToRunning) {
    struct Case {
        float speed;
        float least, most;  // the thigh's largest swing over two seconds
    };
    // The ranges do not overlap, so each speed must swing the thigh further than the one before.
    // Speed 1 lies between standing and walking and must give a swing between theirs, which shows
    // a blend and not a switch.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 8, 16}, Case{2, 20, 30}, Case{5.335f, 33, 45}}) {
        animator->SetFloat("Speed", c.speed);
        StepSeconds(0.3f);
        // Two seconds hold more than two 0.9 s walk cycles, so the largest swing of the walk is
        // certain to be sampled.
        const float swing = MostBent(CharacterRig::UpperLegL, 2);
        EXPECT_GE(swing, c.least) << "Speed " << c.speed;
        EXPECT_LE(swing, c.most) << "Speed " << c.speed;
    }
}

TEST_F(CharacterAnimationTest, EachFootContactOfAWalkIsAnEventWithTheWalksWeight) {
    animator->SetFloat("Speed", 2);
    // Four cycles of 0.9 s make 3.6 s, and two contacts in each give the eight events expected
    // below. The fine 0.01 s step keeps the reported times close to the true contacts.
    StepSeconds(0.9f * 4, 0.01f);
    // The walk's cycle is 0.9 s with contacts at a quarter and three quarters of it.
    std::vector<float> steps;
    for (const Heard& h : events) {
        ASSERT_EQ(h.name, "OnFootstep");
        // At Speed 2 the walk plays alone, with no share left for standing or running.
        EXPECT_FLOAT_EQ(h.weight, 1);
        steps.push_back(h.time);
    }
    ASSERT_EQ(steps.size(), 8u);
    // Contacts fall at 0.225 s, 0.675 s and so on up to 0.225 + 7 * 0.45 = 3.375 s. The tolerance
    // is one step of 0.01 s and a little for rounding, since an event is heard on a frame at or
    // after its moment.
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], 0.225f + 0.45f * static_cast<float>(i), 0.011f) << i;
}

TEST_F(CharacterAnimationTest, MotionSpeedScalesTheStride) {
    animator->SetFloat("Speed", 2);
    animator->SetFloat("MotionSpeed", 0.5f);
    // At half speed 1.8 s plays 0.9 s of the walk, one cycle with two contacts; at full speed it
    // would be four.
    StepSeconds(1.8f, 0.01f);
    EXPECT_EQ(events.size(), 2u) << "half as many steps";
}

TEST_F(CharacterAnimationTest, AJumpGoesUpFallsAndLandsWithOneLandingEvent) {
    animator->SetBool("Jump", true);
    Step();
    // One step after the trigger the jump is still being blended in, so it is the next state and
    // not yet the current one.
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName(CharacterAnimation::kJumpStart));
    // Jump is held for a single step and cleared, so that the landing can lead back to locomotion
    // without starting another jump.
    animator->SetBool("Jump", false);
    animator->SetBool("Grounded", false);
    StepSeconds(0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(CharacterAnimation::kInAir));
    EXPECT_GT(Bent(CharacterRig::LowerLegL), 30) << "knees drawn up";
    animator->SetBool("Grounded", true);
    StepSeconds(0.2f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(CharacterAnimation::kJumpLand));
    // A single entry also proves that no footstep was heard during the jump.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "OnLand");
    EXPECT_GT(events[0].weight, 0.5f);
    // No parameter changes here: the landing runs out and returns to locomotion by itself.
    StepSeconds(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(CharacterAnimation::kLocomotion));
}

TEST_F(CharacterAnimationTest, FallingOffALedgeGoesToTheFall) {
    animator->SetBool("Grounded", false);
    animator->SetBool("FreeFall", true);
    StepSeconds(0.3f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(CharacterAnimation::kInAir));
}

TEST_F(CharacterAnimationTest, TalkingMovesTheHeadAndArmsOnlyWhileTalkIsOn) {
    // Over a whole breath, which moves the arms a little too.
    const float restArm = MostBent(CharacterRig::UpperArmR, 3.2f);
    animator->SetBool("Talk", true);
    StepSeconds(0.3f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName(CharacterAnimation::kTalk));
    // Breathing moves the arm too, so the gesture is measured against the resting peak and must
    // exceed it by 15 degrees.
    EXPECT_GT(MostBent(CharacterRig::UpperArmR, 1), restArm + 15) << "the hand gestures";
    EXPECT_GT(MostBent(CharacterRig::Head, 1), 4) << "the head nods";
    EXPECT_LT(MostBent(CharacterRig::UpperLegL, 1), 1) << "the legs stay with the base layer";
    animator->SetBool("Talk", false);
    StepSeconds(0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName(CharacterAnimation::kEmpty));
    // Measured over the same 3.2 s as the resting peak, so the two can be compared within half a
    // degree.
    EXPECT_LT(MostBent(CharacterRig::UpperArmR, 3.2f), restArm + 0.5f);
}

TEST_F(CharacterAnimationTest, EachEmotePlaysOnTheGesturesLayerAndEndsByItself) {
    for (const char* emote : {CharacterAnimation::kWave, CharacterAnimation::kCheer, CharacterAnimation::kDance}) {
        // Emotes are started by state name on layer 1, without a parameter.
        animator->Play(emote, 1);
        Step();
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName(emote));
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsTag("Emote"));
        EXPECT_GT(MostBent(CharacterRig::UpperArmR, 1), 35) << emote;
        // With the second measured above, about 5.5 s have passed, which must outlast each emote;
        // the next one starts on the same animator and needs the layer empty again.
        StepSeconds(4.5f);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName(CharacterAnimation::kEmpty)) << emote;
    }
}

TEST_F(CharacterAnimationTest, TheFeetStayOnTheFloorAndTheLimbsInOrder) {
    // Standing, walking and running: the lowest point of the body stays near the floor, the knees
    // below the hips, the feet below the knees (a running stride kicks the heel up to about the
    // knee's height behind, never to the hip), the head above the chest.
    for (float speed : {0.0f, 2.0f, 5.335f}) {
        animator->SetFloat("Speed", speed);
        StepSeconds(0.3f);
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            float lowest = 1e9f;
            for (const Vector3& v : Skin()) lowest = std::min(lowest, v.y);
            EXPECT_GT(lowest, -0.03f) << "Speed " << speed << " frame " << frame;
            for (int side : {0, 1}) {
                // The knee and foot are reached as upper + 1 and upper + 2, so the rig must number
                // upper leg, lower leg and foot in a row on both sides.
                const int upper = side ? CharacterRig::UpperLegR : CharacterRig::UpperLegL;
                const float hip = Bone(upper)->position().y;
                const float knee = Bone(upper + 1)->position().y;
                const float foot = Bone(upper + 2)->position().y;
                EXPECT_LT(knee, hip);
                EXPECT_LT(foot, speed > 4 ? knee + 0.03f : knee);
                EXPECT_LT(foot, hip - 0.1f);
            }
            EXPECT_GT(Bone(CharacterRig::Head)->position().y, Bone(CharacterRig::Chest)->position().y);
            // Stops at the first bad frame, as one fault in the pose would otherwise be reported
            // for up to 180 frames.
            if (HasFailure()) return;
        }
    }
}

TEST_F(CharacterAnimationTest, EveryCopyOfTheTemplatePlaysTheSameSharedController) {
    // Copied from the live character, not from the template. The controller is shared but the
    // parameters are not: Talk set on the copy must leave the first character's gestures layer
    // empty.
    GameObject* second = engine::Instantiate(character);
    EXPECT_EQ(second->GetComponent<Animator>()->runtimeAnimatorController(), CharacterAnimation::Controller());
    second->GetComponent<Animator>()->SetBool("Talk", true);
    StepSeconds(0.5f);
    EXPECT_TRUE(second->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(1).IsName(CharacterAnimation::kTalk));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName(CharacterAnimation::kEmpty));
}

}  // namespace
