/*
 * Plays a small hand-made controller on a model with one moving bone and checks which state shows,
 * how clips, fades and layers mix, and when events fire. Each clip turns the arm by its own angle,
 * so the angle read back tells which clips are showing and with what weight. MakeController wires
 * states, transitions and parameters, Make hangs the controller on a new model, and the tests then
 * set parameters or call Play and advance time with Step. A parameter moves the states at the next
 * Step, Play does so at once, so the order of these calls matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using engine::Pose;
using engine::Quaternion;
using engine::Vector3;
using Kind = engine::AnimatorControllerParameterType;
using Condition = AnimatorController::Condition;

// A clip that turns bone 0 ("Arm") about x by a fixed angle plus 'perSecond' degrees per second
// of clip time, so the pose tells which clip is showing and where it is.
std::shared_ptr<AnimationClip> Clip(const std::string& name, float degrees, float length = 1, bool loop = true,
                                    std::vector<AnimationClip::Event> events = {}, float perSecond = 0) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->events = std::move(events);
    // The rotation goes to bone 0, an index into the controller's bone list, so 'Arm' has to stay
    // first there. Both numbers are copied into the function, which outlives this call.
    clip->sample = [degrees, perSecond](float time, Pose& pose) { pose.RotateEuler(0, {degrees + perSecond * time, 0, 0}); };
    return clip;
}

AnimatorController::Transition To(int state, std::vector<Condition> conditions, float duration = 0) {
    // With the default duration of 0 the switch takes place within one step, without a fade.
    AnimatorController::Transition t;
    t.destination = state;
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

AnimatorController::Transition AtEnd(int state, float exitTime = 1, float duration = 0) {
    AnimatorController::Transition t;
    t.destination = state;
    t.hasExitTime = true;
    // The exit time counts in passes of the state, not in seconds: with 1, the 0.5 s jump clip
    // ends its state after 0.5 s.
    t.exitTime = exitTime;
    t.duration = duration;
    return t;
}

// Base layer: Idle (0 degrees) and Move (blend of Walk 40 and Run 80 by "Speed" at 2 and 6),
// Jump (non-looping) on the trigger "Jump", back to Idle at its end. Gestures layer: Empty and
// Wave (arm at -90), which also exists, as a decoy, on the base layer under the name "Hop".
struct Rig {
    GameObject* model = nullptr;
    engine::Transform* arm = nullptr;
    Animator* animator = nullptr;
};

// The events go to the Walk clip alone, so the weight reported with one of them is Walk's.
std::shared_ptr<AnimatorController> MakeController(std::vector<AnimationClip::Event> walkEvents = {}) {
    auto c = std::make_shared<AnimatorController>();
    c->bones = {"Arm"};
    c->AddParameter("Speed", Kind::Float);
    // Scales the playing speed of Move, so it starts at 1; at 0 the state would stand still.
    c->AddParameter("MotionSpeed", Kind::Float, 1);
    c->AddParameter("Grounded", Kind::Bool, 1);
    c->AddParameter("Jump", Kind::Trigger);
    c->AddParameter("Wave", Kind::Bool);
    const int base = c->AddLayer("Base Layer");
    // Tests address states by number, so the order of these calls counts: Idle is 0, Move 1 and
    // Jump 2.
    const int idle = c->AddState(base, "Idle", {{Clip("Idle", 0), 0}});
    const int move = c->AddState(base, "Move", {{Clip("Walk", 40, 1, true, walkEvents), 2}, {Clip("Run", 80, 0.5f), 6}});
    const int jump = c->AddState(base, "Jump", {{Clip("JumpClip", 20, 0.5f, false), 0}});
    c->state(base, move).blendParameterHash = Animator::StringToHash("Speed");
    c->state(base, move).speedParameterHash = Animator::StringToHash("MotionSpeed");
    // A Speed of exactly 0.1 meets neither this condition nor the one that leads back, so the
    // state stays as it is.
    c->state(base, idle).transitions = {To(move, {Condition::Greater("Speed", 0.1f)})};
    c->state(base, move).transitions = {To(idle, {Condition::Less("Speed", 0.1f)})};
    c->state(base, jump).transitions = {AtEnd(idle)};
    c->layers[static_cast<std::size_t>(base)].anyStateTransitions = {To(jump, {Condition::If("Jump")})};
    const int gestures = c->AddLayer("Gestures");
    // It has no motion: while this state, the layer's first, is current, the base layer shows
    // through.
    c->AddState(gestures, "Empty");
    const int wave = c->AddState(gestures, "Wave", {{Clip("WaveClip", -90, 1, false), 0}});
    c->state(gestures, 0).transitions = {To(wave, {Condition::If("Wave")}, 0.5f)};
    c->state(gestures, wave).transitions = {AtEnd(0, 1, 0)};
    return c;
}

class AnimatorStatesTest : public testing_support::EngineTest {
protected:
    Rig Make(std::shared_ptr<const AnimatorController> controller = MakeController()) {
        Rig r;
        r.model = GameObject::Create("Model");
        // The arm hangs two levels down while the bone list says just 'Arm', so bones have to be
        // found by name below the top level.
        r.arm = GameObject::Create("Arm", GameObject::Create("Shoulder", r.model->transform())->transform())->transform();
        r.arm->SetLocalPosition({0.3f, 0, 0});
        r.animator = r.model->AddComponent<Animator>();
        r.animator->SetController(std::move(controller));
        return r;
    }
    static float ArmX(const Rig& r) {
        const Vector3 e = r.arm->localEulerAngles();
        // Euler angles come back from 0 to 360, so the wave's -90 reads as 270 and is brought back
        // to 270 - 360 = -90.
        return e.x > 180 ? e.x - 360 : e.x;
    }
    static float Angle(const Rig& r) { return Quaternion::Angle(Quaternion::identity, r.arm->localRotation()); }
};

TEST_F(AnimatorStatesTest, ParametersAreTheSameByNameAndByHash) {
    Rig r = Make();
    Animator& a = *r.animator;
    // The second name is put together at run time, so equal hashes come from the characters and
    // not from a shared literal.
    EXPECT_EQ(Animator::StringToHash("Speed"), Animator::StringToHash(std::string("Sp") + "eed"));
    EXPECT_NE(Animator::StringToHash("Speed"), Animator::StringToHash("speed"));
    EXPECT_FLOAT_EQ(a.GetFloat("MotionSpeed"), 1) << "the controller's default";
    EXPECT_TRUE(a.GetBool(Animator::StringToHash("Grounded")));

    a.SetFloat(Animator::StringToHash("Speed"), 2.5f);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.5f);
    a.SetBool("Grounded", false);
    EXPECT_FALSE(a.GetBool(Animator::StringToHash("Grounded")));
    a.SetFloat("Unlisted", 3);
    EXPECT_FLOAT_EQ(a.GetFloat(Animator::StringToHash("Unlisted")), 3) << "undeclared parameters are kept";
    EXPECT_FLOAT_EQ(a.GetFloat("NeverSet"), 0);
}

TEST_F(AnimatorStatesTest, SettingAParameterWithTheWrongTypeIsRefusedWithAWarning) {
    Rig r = Make();
    r.animator->SetBool("Speed", true);
    r.animator->SetFloat("Grounded", 0);
    // A refused call leaves the old value: Speed stays 0 and Grounded true.
    EXPECT_FLOAT_EQ(r.animator->GetFloat("Speed"), 0);
    EXPECT_TRUE(r.animator->GetBool("Grounded"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "'Speed' is a float, not a bool"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "'Grounded' is a bool, not a float"));
}

TEST_F(AnimatorStatesTest, ATriggerFiresOneTransitionAndIsUsedUp) {
    Rig r = Make();
    Animator& a = *r.animator;
    a.SetTrigger(Animator::StringToHash("Jump"));
    Step(1, 0.1f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FALSE(a.GetBool("Jump")) << "used up by the transition";
    Step(6, 0.1f);  // the jump clip is 0.5 s long, then it goes back to Idle
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    Step(10, 0.1f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "one trigger, one jump";

    a.SetTrigger("Jump");
    a.ResetTrigger("Jump");
    Step(1, 0.1f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "a reset trigger fires nothing";
}

TEST_F(AnimatorStatesTest, ATriggerNothingTestsStaysSetUntilAStateThatTestsItIsReached) {
    auto controller = MakeController();
    // Jump only from Move now, not from any state.
    controller->layers[0].anyStateTransitions.clear();
    controller->state(0, 1).transitions.push_back(To(2, {Condition::If("Jump")}));
    Rig r = Make(controller);
    r.animator->SetTrigger("Jump");
    // Idle tests nothing but Speed, so no transition uses the trigger up.
    Step(3, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(r.animator->GetBool("Jump"));
    r.animator->SetFloat("Speed", 2);
    // Speed and trigger are both set now, yet this step goes only as far as Move; the jump follows
    // in the next one.
    Step(1, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Move"));
    Step(1, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FALSE(r.animator->GetBool("Jump"));
}

TEST_F(AnimatorStatesTest, TransitionsFollowTheirConditions) {
    struct Case {
        float speed;
        const char* state;
    };
    // 0.1 is the edge: the comparison is strict, so it stays in Idle.
    for (const Case& c : {Case{0.05f, "Idle"}, Case{0.1f, "Idle"}, Case{0.2f, "Move"}, Case{5, "Move"}}) {
        Rig r = Make();
        r.animator->SetFloat("Speed", c.speed);
        Step(1, 0.1f);
        EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName(c.state)) << "Speed " << c.speed;
        engine::Destroy(r.model);
    }
}

TEST_F(AnimatorStatesTest, ACrossFadeKeepsTheSourceCurrentUntilItEnds) {
    Rig r = Make();
    Animator& a = *r.animator;
    a.SetBool("Wave", true);
    // The fade lasts 0.5 s: this step takes it to one fifth, the next two to three fifths, and the
    // three after that past its end. Until then Empty stays current and Wave is the next state.
    Step(1, 0.1f);
    EXPECT_TRUE(a.IsInTransition(1));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Empty"));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(1).IsName("Wave"));
    const float halfway = Angle(r);
    Step(2, 0.1f);
    EXPECT_GT(Angle(r), halfway + 10) << "the wave fades in";
    Step(3, 0.1f);
    EXPECT_FALSE(a.IsInTransition(1));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Wave"));
    EXPECT_NEAR(ArmX(r), -90, 0.5f);
    // Left on, Wave would start again as soon as Empty is back. The ten steps add 1 s, enough to
    // finish the 1 s clip.
    a.SetBool("Wave", false);
    Step(10, 0.1f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Empty")) << "back at the wave's end";
    EXPECT_NEAR(Angle(r), 0, 0.5f) << "an empty state shows the layer below";
}

TEST_F(AnimatorStatesTest, PlaySwitchesAtOnceOnTheLayerAskedOrTheFirstThatHasTheState) {
    Rig r = Make();
    Animator& a = *r.animator;
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_EQ(a.GetLayerIndex("Gestures"), 1);
    EXPECT_TRUE(a.HasState(1, Animator::StringToHash("Wave")));
    EXPECT_FALSE(a.HasState(0, Animator::StringToHash("Wave")));
    EXPECT_TRUE(a.HasState(1, Animator::StringToHash("Gestures.Wave")));

    // No layer is given, and the base layer lacks the state, so the search ends at layer 1.
    a.Play("Wave");
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Wave")) << "seen before the next frame";
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Gestures.Wave"));
    EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(1).IsName("Base Layer.Wave"));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "other layers go on";

    // The last argument is the starting point as a share of the clip: 0.5 is its middle, 0.25 s
    // in.
    a.Play("Jump", 0, 0.5f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    // With a layer given, the search does not go on to layer 0, which has a Jump.
    a.Play("Jump", 1);
    a.Play("Nowhere");
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Wave")) << "a state the layer lacks changes nothing";
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "no state 'Jump' to play on layer 1"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "no state 'Nowhere' to play"));
    EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(7).IsName("Idle")) << "a missing layer matches nothing";
    EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(-1).IsName(""));
}

TEST_F(AnimatorStatesTest, TheBlendParameterMixesTheClipsOfAState) {
    struct Case {
        float speed;
        float degrees;
    };
    // Between the thresholds the weight is linear: Speed 3 is (3 - 2) / (6 - 2) = 0.25 of the way,
    // so 40 + 0.25 * 40 = 50. Above 6, Run plays alone.
    for (const Case& c : {Case{2, 40}, Case{3, 50}, Case{4, 60}, Case{6, 80}, Case{9, 80}}) {
        Rig r = Make();
        r.animator->SetFloat("Speed", c.speed);
        Step(1, 0.02f);
        EXPECT_NEAR(ArmX(r), c.degrees, 0.5f) << "Speed " << c.speed;
        engine::Destroy(r.model);
    }
}

TEST_F(AnimatorStatesTest, ALayerOverridesWithItsWeight) {
    Rig r = Make();
    r.animator->SetFloat("Speed", 2);
    r.animator->Play("Wave");
    Step(1, 0.02f);
    EXPECT_NEAR(ArmX(r), -90, 0.5f);
    r.animator->SetLayerWeight(1, 0.5f);
    // The new weight reaches the arm with the next step: 40 + 0.5 * (-90 - 40) = -25.
    Step(1, 0.02f);
    EXPECT_NEAR(ArmX(r), -25, 0.5f) << "half way between walking (40) and waving (-90)";
    r.animator->SetLayerWeight(1, 0);
    Step(1, 0.02f);
    EXPECT_NEAR(ArmX(r), 40, 0.5f);
}

struct Heard {
    float time;
    std::string name;
    float weight;
};

TEST_F(AnimatorStatesTest, EventsFireAtTheirClipTimesWithTheClipsWeight) {
    Rig r = Make(MakeController({{0.23f, "OnFootstep"}, {0.73f, "OnFootstep"}}));
    std::vector<Heard> heard;
    r.animator->onAnimationEvent.AddListener(
        [&](const AnimationEvent& e) { heard.push_back({engine::Time::time(), e.functionName, e.animatorClipInfoWeight}); });
    r.animator->SetFloat("Speed", 3);  // a quarter of the way from Walk to Run
    r.animator->Play("Move");
    // Walk 1 s and Run 0.5 s weighted 3:1 play the state in 0.875 s; at MotionSpeed 0.875 one
    // pass of the state lasts exactly one second.
    r.animator->SetFloat("MotionSpeed", 0.875f);
    // Two passes of one second each give four events. They are heard at the end of the step that
    // crosses them: 0.23 in the step that ends at 0.3, and so on with 0.73, 1.23 and 1.73.
    Step(20, 0.1f);
    ASSERT_EQ(heard.size(), 4u);
    const float expected[] = {0.3f, 0.8f, 1.3f, 1.8f};
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i].time, expected[i], 1e-3f) << i;
        EXPECT_EQ(heard[i].name, "OnFootstep");
        EXPECT_NEAR(heard[i].weight, 0.75f, 1e-4f) << "Walk's share of the blend";
    }
}

TEST_F(AnimatorStatesTest, AnEventOfAClipThatDoesNotLoopFiresOnceAndOneAtTheStartFiresToo) {
    auto controller = MakeController();
    auto land = Clip("Land", 0, 0.5f, false, {{0, "OnLand"}, {0.2f, "Settle"}});
    controller->state(0, 2).motions = {{land, 0}};
    Rig r = Make(controller);
    std::vector<std::string> heard;
    r.animator->onAnimationEvent.AddListener([&](const AnimationEvent& e) { heard.push_back(e.functionName); });
    r.animator->Play("Jump");
    // One second is twice the clip's length, so a repeat would be heard.
    Step(20, 0.05f);
    EXPECT_EQ(heard, (std::vector<std::string>{"OnLand", "Settle"}));
}

TEST_F(AnimatorStatesTest, AnEventOfAFadingClipCarriesItsShareOfTheFade) {
    Rig r = Make(MakeController({{0.05f, "OnFootstep"}}));
    // The animator hands out a const controller. Casting that away is allowed since MakeController
    // created the object as non-const, and the change takes effect because the animator uses this
    // same object instead of a copy.
    auto controller = std::const_pointer_cast<AnimatorController>(r.animator->runtimeAnimatorController());
    controller->state(0, 0).transitions[0].duration = 1;
    std::vector<float> weights;
    r.animator->onAnimationEvent.AddListener([&](const AnimationEvent& e) { weights.push_back(e.animatorClipInfoWeight); });
    r.animator->SetFloat("Speed", 2);
    Step(1, 0.1f);  // Move plays 0.1 s, a tenth of the way into its fade
    ASSERT_EQ(weights.size(), 1u);
    // Speed 2 shows Walk alone, so its share of the blend is 1 and the weight is the fade's 0.1.
    EXPECT_NEAR(weights[0], 0.1f, 1e-4f);
}

TEST_F(AnimatorStatesTest, TheSameStepsGiveTheSamePoseAndEvents) {
    auto run = [&] {
        Rig r = Make(MakeController({{0.4f, "OnFootstep"}}));
        std::vector<float> trace;
        // An event leaves -1 among the rotations, so its place in the sequence is compared too.
        r.animator->onAnimationEvent.AddListener([&](const AnimationEvent&) { trace.push_back(-1); });
        const float speeds[] = {0, 1, 2.5f, 4, 6, 3, 0};
        for (float s : speeds) {
            r.animator->SetFloat("Speed", s);
            Step(7, 1.0f / 60.0f);
            trace.push_back(r.arm->localRotation().x);
        }
        engine::Destroy(r.model);
        return trace;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(AnimatorStatesTest, ACopyAnimatesItsOwnBones) {
    Rig r = Make();
    GameObject* copy = engine::Instantiate(r.model);
    copy->GetComponent<Animator>()->SetFloat("Speed", 6);
    Step(1, 0.02f);
    // The original keeps Speed 0; if the copy still held the first model's bones, this arm would
    // turn to 80.
    EXPECT_NEAR(ArmX(r), 0, 0.5f);
    const Vector3 e = copy->transform()->Find("Shoulder/Arm")->localEulerAngles();
    EXPECT_NEAR(e.x, 80, 0.5f);
}

TEST_F(AnimatorStatesTest, AnInactiveModelIsNotAdvanced) {
    Rig r = Make();
    r.animator->SetFloat("Speed", 2);
    // Speed already asks for Move, but an inactive model is not stepped and so checks no
    // transition.
    r.model->SetActive(false);
    Step(5, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    r.model->SetActive(true);
    Step(1, 0.1f);
    EXPECT_TRUE(r.animator->GetCurrentAnimatorStateInfo(0).IsName("Move"));
}

TEST_F(AnimatorStatesTest, AListenerMayDestroyTheModel) {
    Rig r = Make(MakeController({{0.1f, "OnFootstep"}, {0.2f, "OnFootstep"}}));
    int heard = 0;
    r.animator->onAnimationEvent.AddListener([&](const AnimationEvent&) {
        ++heard;
        engine::Destroy(r.model);
    });
    r.animator->SetFloat("Speed", 2);
    r.animator->Play("Move");
    // One step crosses both events, so the second is already due when the listener destroys the
    // model and has to be dropped.
    Step(1, 0.5f);
    Step(3, 0.5f);
    EXPECT_EQ(heard, 1) << "no event after the model is gone";
    EXPECT_EQ(engine::AnimatorSystem::Current()->count(), 0);
}

TEST_F(AnimatorStatesTest, MissingBonesAreNamedOnceAndTheRestStillMoves) {
    auto controller = MakeController();
    controller->bones = {"Arm", "Tail"};
    Rig r = Make(controller);
    r.animator->SetFloat("Speed", 2);
    Step(3, 0.02f);
    EXPECT_NEAR(ArmX(r), 40, 0.5f);
    // Three steps give one warning: the missing bone is not reported again at each step.
    EXPECT_EQ(log().Warnings(), 1);
    EXPECT_TRUE(log().Contains("no bone named Tail"));
}

}  // namespace
