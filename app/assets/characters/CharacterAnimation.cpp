#include "app/assets/characters/CharacterAnimation.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/assets/characters/CharacterRig.h"
#include "engine/math/Mathf.h"

namespace app::assets {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::Pose;
using engine::Vector3;
using Rig = CharacterRig;
using Kind = engine::AnimatorControllerParameterType;
using Condition = AnimatorController::Condition;

namespace {

// Degrees throughout: x pitches a bone (a hanging limb's end goes back for positive values, a
// standing bone's top goes forward), y turns it (positive towards the model's right, +x), z rolls
// it (a hanging limb's end goes towards +x).

constexpr float kTau = 2.0f * engine::Mathf::PI;

// One sine wave of the given period, shifted by a fraction of a period. Periods divide the
// lengths of the looping clips that use them, so loops join without a jump.
float Wave(float t, float period, float shift = 0) { return std::sin(kTau * (t / period + shift)); }

float Smooth(float t) {
    t = engine::Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

void Turn(Pose& p, int bone, float x, float y = 0, float z = 0) { p.RotateEuler(bone, {x, y, z}); }

std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop, std::function<void(float, Pose&)> sample,
                                    std::vector<AnimationClip::Event> events = {}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->sample = std::move(sample);
    clip->events = std::move(events);
    return clip;
}

// Standing at rest: slow breathing through the chest and shoulders, the head drifting a little,
// the arms nearer the sides than the modelled pose with soft elbows.
std::shared_ptr<AnimationClip> Idle() {
    return Clip("Idle", 6.4f, true, [](float t, Pose& p) {
        const float breath = Wave(t, 3.2f);
        p.Move(Rig::Hips, {0, 0.002f * breath, 0});
        Turn(p, Rig::Spine, 0.5f * breath);
        Turn(p, Rig::Chest, -1.5f * breath);
        Turn(p, Rig::Neck, 1.0f * breath);
        Turn(p, Rig::Head, -0.8f * Wave(t, 3.2f, 0.15f), 2.5f * Wave(t, 6.4f), 1.2f * Wave(t, 6.4f, 0.25f));
        Turn(p, Rig::UpperArmL, 1.0f, 0, 7.0f - 1.5f * breath);
        Turn(p, Rig::UpperArmR, 1.0f, 0, -7.0f + 1.5f * breath);
        Turn(p, Rig::LowerArmL, -8.0f);
        Turn(p, Rig::LowerArmR, -8.0f);
        Turn(p, Rig::HandL, -4.0f);
        Turn(p, Rig::HandR, -4.0f);
        for (int bone : {Rig::UpperLegL, Rig::LowerLegL, Rig::FootL, Rig::UpperLegR, Rig::LowerLegR, Rig::FootR}) Turn(p, bone, 0);
    });
}

struct Gait {
    float hip;       // leg swing
    float knee;      // extra knee bend while the leg swings through
    float kneeBase;  // knee bend all along
    float bob;       // hip drop at each foot contact
    float lean;      // upper body forward
    float twist;     // pelvis turn, shoulders turn against it
    float arm;       // arm swing
    float elbow;     // elbow bend
};

// One stride: the left foot strikes at a quarter of the cycle, the right at three quarters.
void Stride(const Gait& g, float phase, Pose& p) {
    const float s = std::sin(kTau * phase);
    const float c = std::cos(kTau * phase);
    const float hipL = -g.hip * s;
    const float hipR = g.hip * s;
    const float kneeL = g.kneeBase + g.knee * engine::Mathf::Max(0.0f, c);
    const float kneeR = g.kneeBase + g.knee * engine::Mathf::Max(0.0f, -c);
    p.Move(Rig::Hips, {0, g.bob * std::cos(2.0f * kTau * phase) - g.bob, 0});
    Turn(p, Rig::Hips, 0, g.twist * s, 0);
    Turn(p, Rig::UpperLegL, hipL);
    Turn(p, Rig::UpperLegR, hipR);
    Turn(p, Rig::LowerLegL, kneeL);
    Turn(p, Rig::LowerLegR, kneeR);
    // The feet keep close to level with the ground.
    Turn(p, Rig::FootL, -0.7f * (hipL + kneeL));
    Turn(p, Rig::FootR, -0.7f * (hipR + kneeR));
    Turn(p, Rig::Spine, g.lean * 0.6f, -0.5f * g.twist * s, 0);
    Turn(p, Rig::Chest, g.lean * 0.4f, -0.9f * g.twist * s, 0);
    Turn(p, Rig::Neck, -g.lean * 0.5f);
    Turn(p, Rig::Head, -g.lean * 0.4f, 0.4f * g.twist * s, 0);
    // The arms swing against the legs and bend more on the way forward.
    Turn(p, Rig::UpperArmL, g.arm * s, 0, 6.0f);
    Turn(p, Rig::UpperArmR, -g.arm * s, 0, -6.0f);
    Turn(p, Rig::LowerArmL, -g.elbow - 0.4f * g.elbow * engine::Mathf::Max(0.0f, -s));
    Turn(p, Rig::LowerArmR, -g.elbow - 0.4f * g.elbow * engine::Mathf::Max(0.0f, s));
    Turn(p, Rig::HandL, -5.0f);
    Turn(p, Rig::HandR, -5.0f);
}

std::shared_ptr<AnimationClip> Gaited(const char* name, float length, const Gait& gait) {
    return Clip(name, length, true, [length, gait](float t, Pose& p) { Stride(gait, t / length, p); },
                {{0.25f * length, "OnFootstep"}, {0.75f * length, "OnFootstep"}});
}

std::shared_ptr<AnimationClip> Walk() { return Gaited("Walk", 0.9f, {24, 38, 6, 0.008f, 4, 5, 18, 14}); }
std::shared_ptr<AnimationClip> Run() { return Gaited("Run", 0.62f, {38, 70, 16, 0.02f, 12, 8, 34, 70}); }

// Crouched at the take-off, stretching out as the feet leave the ground, arms going up and out.
std::shared_ptr<AnimationClip> JumpStart() {
    return Clip("JumpStart", 0.3f, false, [](float t, Pose& p) {
        const float up = Smooth(t / 0.3f);
        const float crouch = 1 - up;
        p.Move(Rig::Hips, {0, -0.04f * crouch, 0});
        Turn(p, Rig::Spine, 10 * crouch);
        Turn(p, Rig::Head, -6 * up);
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? -1.0f : 1.0f;  // left arm rolls the other way
            Turn(p, side == 0 ? Rig::UpperLegL : Rig::UpperLegR, -30 * crouch - 8 * up);
            Turn(p, side == 0 ? Rig::LowerLegL : Rig::LowerLegR, 50 * crouch + 12 * up);
            Turn(p, side == 0 ? Rig::FootL : Rig::FootR, -20 * crouch + 15 * up);
            Turn(p, side == 0 ? Rig::UpperArmL : Rig::UpperArmR, 15 * crouch - 25 * up, 0, sign * 35 * up);
            Turn(p, side == 0 ? Rig::LowerArmL : Rig::LowerArmR, -20);
        }
    });
}

// Falling: knees drawn up one more than the other, arms out for balance, paddling a little.
std::shared_ptr<AnimationClip> InAir() {
    return Clip("InAir", 0.8f, true, [](float t, Pose& p) {
        const float w = Wave(t, 0.8f);
        Turn(p, Rig::Spine, -3);
        Turn(p, Rig::Head, -5);
        Turn(p, Rig::UpperLegL, -38 + 6 * w);
        Turn(p, Rig::LowerLegL, 55 + 8 * w);
        Turn(p, Rig::FootL, -10);
        Turn(p, Rig::UpperLegR, -16 - 6 * w);
        Turn(p, Rig::LowerLegR, 35 - 6 * w);
        Turn(p, Rig::FootR, 5);
        Turn(p, Rig::UpperArmL, -10, 0, -(45 + 8 * Wave(t, 0.4f)));
        Turn(p, Rig::UpperArmR, -10, 0, 45 + 8 * Wave(t, 0.4f, 0.5f));
        Turn(p, Rig::LowerArmL, -25);
        Turn(p, Rig::LowerArmR, -25);
    });
}

// Touch-down: deep in the knees at first contact, rising back to standing.
std::shared_ptr<AnimationClip> JumpLand() {
    return Clip(
        "JumpLand", 0.45f, false,
        [](float t, Pose& p) {
            const float k = 1 - Smooth(t / 0.45f);
            p.Move(Rig::Hips, {0, -0.05f * k, 0});
            Turn(p, Rig::Spine, 14 * k);
            Turn(p, Rig::Head, -8 * k);
            for (int side = 0; side < 2; ++side) {
                const float sign = side == 0 ? -1.0f : 1.0f;
                Turn(p, side == 0 ? Rig::UpperLegL : Rig::UpperLegR, -35 * k);
                Turn(p, side == 0 ? Rig::LowerLegL : Rig::LowerLegR, 60 * k);
                Turn(p, side == 0 ? Rig::FootL : Rig::FootR, -25 * k);
                Turn(p, side == 0 ? Rig::UpperArmL : Rig::UpperArmR, -15 * k, 0, sign * 18 * k);
                Turn(p, side == 0 ? Rig::LowerArmL : Rig::LowerArmR, -10 - 15 * k);
            }
        },
        // Just after contact, once the landing has taken over from the fall.
        {{0.06f, "OnLand"}});
}

// Speaking: nods and turns of the head, the chest turning with the words, the right hand
// gesturing in front and the left one answering now and then. Legs and hips stay with the
// layer below, so a character can talk while it walks.
std::shared_ptr<AnimationClip> Talk() {
    return Clip("Talk", 2.4f, true, [](float t, Pose& p) {
        Turn(p, Rig::Head, 4 * Wave(t, 0.6f) + 2 * Wave(t, 2.4f, 0.3f), 6 * Wave(t, 1.2f, 0.1f), 4 * Wave(t, 2.4f));
        Turn(p, Rig::Neck, 2 * Wave(t, 0.6f, 0.1f));
        Turn(p, Rig::Chest, -2 + 1.5f * Wave(t, 1.2f), 5 * Wave(t, 2.4f), 0);
        Turn(p, Rig::UpperArmR, -32 + 12 * Wave(t, 1.2f), 0, -4 + 6 * Wave(t, 2.4f));
        Turn(p, Rig::LowerArmR, -55 + 15 * Wave(t, 0.6f, 0.25f), -20, 0);
        Turn(p, Rig::HandR, 0, 0, 15 * Wave(t, 0.6f));
        Turn(p, Rig::UpperArmL, -12 + 10 * Wave(t, 2.4f, 0.5f), 0, 5);
        Turn(p, Rig::LowerArmL, -30 + 10 * Wave(t, 1.2f, 0.5f), 15, 0);
        Turn(p, Rig::HandL, -5);
    });
}

// The emotes rise from the pose below over their first moments and fade back into it through
// the exit transition, so neither end jumps.
std::shared_ptr<AnimationClip> WaveHand() {
    return Clip("Wave", 2.2f, false, [](float t, Pose& p) {
        const float e = Smooth(t / 0.35f);
        // The head is large: the upper arm goes out a little above level and the forearm up, so
        // the hand waves beside the head, a little in front of it, rather than behind it.
        Turn(p, Rig::UpperArmR, 12 * e, 0, 85 * e);
        Turn(p, Rig::LowerArmR, 0, 0, (50 + 22 * Wave(t, 0.55f)) * e);
        Turn(p, Rig::HandR, 0, 0, 10 * Wave(t, 0.55f) * e);
        Turn(p, Rig::Chest, 0, 0, -4 * e);
        Turn(p, Rig::Head, 0, 8 * e, -6 * e);
    });
}

std::shared_ptr<AnimationClip> Cheer() {
    return Clip("Cheer", 1.8f, false, [](float t, Pose& p) {
        const float e = Smooth(t / 0.25f);
        const float pump = 0.5f + 0.5f * Wave(t, 0.45f);
        p.Move(Rig::Hips, {0, -0.02f * pump * e, 0});
        Turn(p, Rig::Chest, -5 * e);
        Turn(p, Rig::Head, -8 * e);
        // Arms up in a V beside the head, not behind it.
        Turn(p, Rig::UpperArmL, 15 * e, 0, -(92 + 15 * pump) * e);
        Turn(p, Rig::UpperArmR, 15 * e, 0, (92 + 15 * pump) * e);
        Turn(p, Rig::LowerArmL, 0, 0, -35 * e);
        Turn(p, Rig::LowerArmR, 0, 0, 35 * e);
        for (int side = 0; side < 2; ++side) {
            Turn(p, side == 0 ? Rig::UpperLegL : Rig::UpperLegR, -12 * pump * e);
            Turn(p, side == 0 ? Rig::LowerLegL : Rig::LowerLegR, 25 * pump * e);
            Turn(p, side == 0 ? Rig::FootL : Rig::FootR, -13 * pump * e);
        }
    });
}

// Swaying from side to side on a half-second beat, bouncing in the knees, the arms taking turns.
std::shared_ptr<AnimationClip> Dance() {
    return Clip("Dance", 4.0f, false, [](float t, Pose& p) {
        const float e = Smooth(t / 0.3f);
        const float sway = Wave(t, 1.0f);
        const float bounce = 0.5f - 0.5f * std::cos(kTau * t / 0.5f);
        const float turn = Wave(t, 2.0f);
        p.Move(Rig::Hips, Vector3{0.025f * sway, -0.02f * bounce, 0} * e);
        Turn(p, Rig::Hips, 0, 8 * turn * e, 6 * sway * e);
        Turn(p, Rig::Spine, 0, 0, -8 * sway * e);
        Turn(p, Rig::Chest, 0, 0, -4 * sway * e);
        Turn(p, Rig::Head, 5 * Wave(t, 0.5f) * e, 0, 6 * sway * e);
        Turn(p, Rig::UpperArmR, -30 * e, 0, (40 + 60 * engine::Mathf::Max(0.0f, turn)) * e);
        Turn(p, Rig::UpperArmL, -30 * e, 0, -(40 + 60 * engine::Mathf::Max(0.0f, -turn)) * e);
        Turn(p, Rig::LowerArmR, -60 * e);
        Turn(p, Rig::LowerArmL, -60 * e);
        for (int side = 0; side < 2; ++side) {
            Turn(p, side == 0 ? Rig::UpperLegL : Rig::UpperLegR, -12 * bounce * e);
            Turn(p, side == 0 ? Rig::LowerLegL : Rig::LowerLegR, 25 * bounce * e);
            Turn(p, side == 0 ? Rig::FootL : Rig::FootR, -13 * bounce * e);
        }
    });
}

AnimatorController::Transition To(int state, std::vector<Condition> conditions, float duration) {
    AnimatorController::Transition t;
    t.destination = state;
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

AnimatorController::Transition AtExit(int state, float exitTime, float duration) {
    AnimatorController::Transition t;
    t.destination = state;
    t.hasExitTime = true;
    t.exitTime = exitTime;
    t.duration = duration;
    return t;
}

std::shared_ptr<AnimatorController> Build() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Character";
    for (const auto& bone : Rig::Bones()) c->bones.emplace_back(bone.name);
    c->AddParameter("Speed", Kind::Float);
    c->AddParameter("MotionSpeed", Kind::Float, 1);
    c->AddParameter("Grounded", Kind::Bool, 1);
    c->AddParameter("Jump", Kind::Bool);
    c->AddParameter("FreeFall", Kind::Bool);
    c->AddParameter("Talk", Kind::Bool);

    const int base = c->AddLayer("Base Layer");
    const int move = c->AddState(base, CharacterAnimation::kLocomotion,
                                 {{Idle(), 0}, {Walk(), CharacterAnimation::kWalkSpeed}, {Run(), CharacterAnimation::kRunSpeed}});
    const int jumpStart = c->AddState(base, CharacterAnimation::kJumpStart, {{JumpStart(), 0}});
    const int inAir = c->AddState(base, CharacterAnimation::kInAir, {{InAir(), 0}});
    const int land = c->AddState(base, CharacterAnimation::kJumpLand, {{JumpLand(), 0}});
    c->state(base, move).blendParameterHash = engine::Animator::StringToHash("Speed");
    c->state(base, move).speedParameterHash = engine::Animator::StringToHash("MotionSpeed");
    c->state(base, move).transitions = {To(jumpStart, {Condition::If("Jump")}, 0.1f),
                                        To(inAir, {Condition::If("FreeFall")}, 0.2f)};
    c->state(base, jumpStart).transitions = {AtExit(inAir, 0.9f, 0.1f)};
    c->state(base, inAir).transitions = {To(land, {Condition::If("Grounded")}, 0.05f)};
    c->state(base, land).transitions = {AtExit(move, 0.7f, 0.2f), To(jumpStart, {Condition::If("Jump")}, 0.1f)};

    const int gestures = c->AddLayer(CharacterAnimation::kGesturesLayer);
    const int empty = c->AddState(gestures, CharacterAnimation::kEmpty);
    const int talk = c->AddState(gestures, CharacterAnimation::kTalk, {{Talk(), 0}});
    c->state(gestures, empty).transitions = {To(talk, {Condition::If("Talk")}, 0.2f)};
    c->state(gestures, talk).transitions = {To(empty, {Condition::IfNot("Talk")}, 0.3f)};
    struct Emote {
        const char* name;
        std::shared_ptr<AnimationClip> clip;
    };
    for (const Emote& e : {Emote{CharacterAnimation::kWave, WaveHand()}, Emote{CharacterAnimation::kCheer, Cheer()},
                           Emote{CharacterAnimation::kDance, Dance()}}) {
        const float fadeOut = 0.35f;
        const int state = c->AddState(gestures, e.name, {{e.clip, 0}});
        c->state(gestures, state).tag = "Emote";
        c->state(gestures, state).transitions = {AtExit(empty, 1 - fadeOut / e.clip->length, fadeOut)};
    }
    return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> CharacterAnimation::Controller() {
    static const std::shared_ptr<const AnimatorController> controller = Build();
    return controller;
}

engine::Animator* CharacterAnimation::AddTo(engine::GameObject* character) {
    auto* animator = character->GetComponent<engine::Animator>();
    if (!animator) animator = character->AddComponent<engine::Animator>();
    animator->SetController(Controller());
    return animator;
}

}  // namespace app::assets
