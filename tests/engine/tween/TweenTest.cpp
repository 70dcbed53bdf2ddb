/*
 * Checks tweens, which move a property from its current value to an end value over a number of
 * seconds. Each test starts tweens through the static calls, advances the engine by a fixed count
 * of equal frames, and compares the property with the value its ease gives at that moment. The
 * cases cover how a tween ends (by finishing, by being killed, or by losing its target) and which
 * callbacks then run. Running tweens belong to the current application, so one application's
 * frames do not advance another's.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/EngineServices.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Stands in for the interface's rectangle: the rect shorthands take any component with these.
class Panel : public Cloneable<Panel, Component> {
public:
    Vector2 sizeDelta() const { return size; }
    void SetSizeDelta(const Vector2& v) { size = v; }
    Vector2 anchoredPosition() const { return position; }
    void SetAnchoredPosition(const Vector2& v) { position = v; }
    Vector2 size{100, 100};
    Vector2 position;
    Color color{1, 0.5f, 0.25f, 1};
};

// Frames of an exact binary length, so elapsed time lands exactly on the checked moments.
constexpr float kFrame = 0.125f;

class TweenTest : public testing_support::EngineTest {
protected:
    // DefaultEaseAppliesWhenNoneIsSet leaves the default at Linear, and it also expects to find
    // OutQuad when it starts.
    void TearDown() override {
        Tweens::SetDefaultEase(Ease::OutQuad);
        EngineTest::TearDown();
    }

    // A float property with no scene object behind it.
    TweenHandle FloatTo(float end, float duration) {
        // With a null target, no object's destruction ends the tween and Kill by target cannot
        // name it. The callbacks capture this fixture, so the tween must not run after the fixture
        // is gone.
        return Tweens::To<float>(
            nullptr, [this] { return value; }, [this](const float& v) { value = v; }, end, duration);
    }

    float value = 0;
};

TEST_F(TweenTest, OutQuintFollowsItsCurveAndEndsExactly) {
    auto tween = FloatTo(100, 1);
    tween->SetEase(Ease::OutQuint);
    Step(4, kFrame);
    EXPECT_NEAR(value, 96.875f, 1e-3f);  // 100 * (1 - 0.5^5)
    EXPECT_TRUE(tween->IsPlaying());
    Step(4, kFrame);
    // Compared exactly: the last frame has to write the end value itself, not a rounded result of
    // the curve.
    EXPECT_EQ(value, 100.0f);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillLeavesTheValueAndNeverCompletes) {
    int completed = 0;
    auto tween = FloatTo(100, 1);
    tween->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Step(2, kFrame);
    tween->Kill();
    EXPECT_FALSE(tween->IsActive());
    Step(10, kFrame);
    // Two frames are 0.25 s of 1 s, so a linear tween stands at 25, and the ten frames after the
    // kill must not move it.
    EXPECT_FLOAT_EQ(value, 25);
    EXPECT_EQ(completed, 0);
    tween->Kill(true);  // already dead: nothing happens
    EXPECT_FLOAT_EQ(value, 25);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndCompletesOnce) {
    int completed = 0;
    auto tween = FloatTo(100, 1);
    tween->OnComplete([&] { ++completed; });
    Step(1, kFrame);
    tween->Kill(true);
    EXPECT_EQ(value, 100.0f);
    EXPECT_EQ(completed, 1);
    // The tween is already finished, so asking again must not run the callback a second time.
    tween->Complete();
    Step(10, kFrame);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    a->transform()->SetLocalScale(Vector3::zero);
    b->transform()->SetLocalScale(Vector3::zero);
    int completedA = 0;
    Tweens::LocalScale(a->transform(), Vector3::one, 1)->SetEase(Ease::Linear).OnComplete([&] { ++completedA; });
    Tweens::LocalMove(a->transform(), {4, 0, 0}, 1)->SetEase(Ease::Linear);
    auto onB = Tweens::LocalScale(b->transform(), Vector3::one, 1);
    onB->SetEase(Ease::Linear);
    Step(2, kFrame);

    // Two tweens have this transform as target, the scale and the move. Both stopped at a quarter
    // of the way, hence 0.25 for the scale and 4 * 0.25 = 1 for the position below.
    EXPECT_EQ(Tweens::Kill(a->transform()), 2);
    EXPECT_EQ(Tweens::ActiveCount(a->transform()), 0);
    EXPECT_TRUE(onB->IsPlaying());
    Step(10, kFrame);
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 0.25f);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 1.0f);
    EXPECT_EQ(completedA, 0);
    EXPECT_EQ(b->transform()->localScale(), Vector3::one);

    Tweens::LocalScale(a->transform(), Vector3::one, 1);
    // The tween on b has finished by now, so only the new one is counted. Passing true sends it to
    // its end value instead of leaving it where it is.
    EXPECT_EQ(Tweens::KillAll(true), 1);
    EXPECT_EQ(a->transform()->localScale(), Vector3::one);
}

// The panel pattern: opening while a close runs stops the close and grows from where it was.
TEST_F(TweenTest, NewTweenAfterKillStartsFromTheCurrentValue) {
    auto* panel = GameObject::Create("panel");
    Transform* t = panel->transform();
    bool closed = false;
    Tweens::LocalScale(t, Vector3::zero, 1)->SetEase(Ease::Linear).OnComplete([&] { closed = true; });
    Step(2, kFrame);  // scale 0.75
    Tweens::Kill(t);
    auto open = Tweens::LocalScale(t, Vector3::one, 1);
    open->SetEase(Ease::Linear);
    Step(4, kFrame);
    EXPECT_FLOAT_EQ(t->localScale().y, 0.875f);  // halfway from 0.75 to 1
    Step(4, kFrame);
    EXPECT_EQ(t->localScale(), Vector3::one);
    EXPECT_FALSE(closed);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    auto* go = GameObject::Create("dies");
    int updates = 0;
    int completed = 0;
    auto tween = Tweens::LocalScale(go->transform(), Vector3::zero, 1);
    tween->OnUpdate([&] { ++updates; }).OnComplete([&] { ++completed; });
    Step(2, kFrame);
    Destroy(go);
    EXPECT_FALSE(tween->IsActive());
    // Later frames free the object; the tween must not touch it (AddressSanitizer watches).
    Step(10, kFrame);
    // One update for each of the two frames before Destroy, and none after it.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tween->target(), nullptr);
    // Completion is asked for here, but with the target gone there is nothing left to complete.
    tween->Kill(true);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TargetDestroyedOnTheLastFrameSkipsCompletion) {
    auto* go = GameObject::Create("dies");
    int completed = 0;
    auto tween = Tweens::LocalMove(go->transform(), {1, 2, 3}, 0.25f);
    // The tween lasts two frames. On the second, this callback destroys the target after the last
    // value is set but before completion, so the target has to be checked again between the two
    // callbacks.
    tween->OnUpdate([&] {
              if (tween->elapsed() >= 0.25f) Destroy(go);
          })
        .OnComplete([&] { ++completed; });
    Step(4, kFrame);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, CompletesExactlyOnceAndItsCallbackMayStartTheNextTween) {
    auto* go = GameObject::Create("chain");
    Transform* t = go->transform();
    int completed = 0;
    TweenHandle second;
    Tweens::LocalScaleX(t, 0, 0.5f)->OnComplete([&] {
        ++completed;
        // This kill can meet the very tween whose callback is running; it must neither complete it
        // again nor disturb the one started next.
        Tweens::Kill(t);
        second = Tweens::LocalScaleX(t, 2, 0.5f);
        second->SetEase(Ease::Linear);
    });
    Step(3, kFrame);
    EXPECT_EQ(completed, 0);
    Step(1, kFrame);
    EXPECT_EQ(completed, 1);
    // x is exactly 0, so the tween started in the callback has not advanced within the frame that
    // created it.
    EXPECT_EQ(t->localScale(), Vector3(0, 1, 1));
    ASSERT_TRUE(second);
    Step(2, kFrame);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);  // from 0, halfway to 2; y and z untouched
    EXPECT_FLOAT_EQ(t->localScale().y, 1.0f);
    Step(10, kFrame);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(second->IsActive());
}

TEST_F(TweenTest, ShorthandsDriveTheirProperty) {
    auto* parent = GameObject::Create("parent");
    // With the parent at 10 and a scale of 2, world x 14 is local (14 - 10) / 2 = 2. Halfway, the
    // child is at world 12 and local 1.
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("child", parent->transform());
    auto* panel = child->AddComponent<Panel>();
    Transform* t = child->transform();

    Tweens::SizeDelta(panel, {0, 900}, 1)->SetEase(Ease::Linear);
    Tweens::AnchorPos(panel, {40, -40}, 1)->SetEase(Ease::Linear);
    Tweens::Fade(
        panel, [panel] { return panel->color; }, [panel](const Color& c) { panel->color = c; }, 0.0f, 1)
        ->SetEase(Ease::Linear);
    Tweens::Move(t, {14, 0, 0}, 1)->SetEase(Ease::Linear);  // world units: local 0 -> 2
    Tweens::LocalRotate(t, {0, 0, 90}, 1)->SetEase(Ease::Linear);
    EXPECT_EQ(Tweens::ActiveCount(panel), 3);
    Step(4, kFrame);

    // Halfway from (100, 100) to (0, 900); the position likewise goes from (0, 0) halfway to (40,
    // -40).
    EXPECT_EQ(panel->size, Vector2(50, 500));
    EXPECT_EQ(panel->position, Vector2(20, -20));
    EXPECT_EQ(panel->color, Color(1, 0.5f, 0.25f, 0.5f));  // only the alpha moves
    EXPECT_NEAR(t->position().x, 12, 1e-4f);
    EXPECT_NEAR(t->localPosition().x, 1, 1e-4f);
    EXPECT_NEAR(t->localEulerAngles().z, 45, 1e-3f);
}

TEST_F(TweenTest, DefaultEaseAppliesWhenNoneIsSet) {
    EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);
    float quad = 0;
    auto first = Tweens::To<float>(
        nullptr, [&] { return quad; }, [&](const float& v) { quad = v; }, 100.0f, 1);
    // Changed after the first tween was made, which must keep the ease it was given at creation.
    Tweens::SetDefaultEase(Ease::Linear);
    auto second = FloatTo(100, 1);
    Step(4, kFrame);
    EXPECT_EQ(first->ease(), Ease::OutQuad);
    EXPECT_FLOAT_EQ(quad, 75);   // 1 - (1 - 0.5)^2
    EXPECT_FLOAT_EQ(value, 50);  // made after the change: linear
}

TEST_F(TweenTest, TimeScaleZeroPausesGameTimeButNotUnscaled) {
    float unscaled = 0;
    FloatTo(100, 1)->SetEase(Ease::Linear);
    Tweens::To<float>(
        nullptr, [&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 100.0f, 1)
        ->SetEase(Ease::Linear)
        .SetUpdate(true);
    Time::SetTimeScale(0);
    Step(4, kFrame);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FLOAT_EQ(unscaled, 50);
    Time::SetTimeScale(1);
    Step(2, kFrame);
    // Only the two frames after the pause count for game time, 0.25 s, while the unscaled tween
    // has had all six, 0.75 s.
    EXPECT_FLOAT_EQ(value, 25);
    EXPECT_FLOAT_EQ(unscaled, 75);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
    auto tween = FloatTo(100, 1);
    tween->SetEase(Ease::Linear).SetDelay(0.5f);
    Step(2, kFrame);
    value = 60;  // changed while the tween waits
    Step(2, kFrame);
    // The 0.5 s delay is just over and no tween time has passed, so the new value still stands.
    // The next 0.5 s go halfway from 60 to 100, which is 80; a start value read at creation would
    // have given 50.
    EXPECT_FLOAT_EQ(value, 60);
    Step(4, kFrame);
    EXPECT_FLOAT_EQ(value, 80);
}

TEST_F(TweenTest, LoopsRestartOrPlayBack) {
    struct Case {
        LoopType type;
        float atOneAndAQuarter;
        float atEnd;
    };
    // In-quad over 1 s, two loops: a quarter into the second pass is 0.0625 when it restarts and
    // 0.5625 when it plays back; playing back ends on the start value.
    for (const Case& c : {Case{LoopType::Restart, 6.25f, 100}, Case{LoopType::Yoyo, 56.25f, 0}}) {
        // The tween takes its start value from here, and the Restart case leaves it at 100.
        value = 0;
        int completed = 0;
        auto tween = FloatTo(100, 1);
        tween->SetEase(Ease::InQuad).SetLoops(2, c.type).OnComplete([&] { ++completed; });
        // Ten frames are 1.25 s; the six after them reach 2 s, the end of both loops. OnComplete
        // belongs to the whole run, so the end of the first loop must not trigger it.
        Step(10, kFrame);
        EXPECT_FLOAT_EQ(value, c.atOneAndAQuarter);
        EXPECT_EQ(completed, 0);
        Step(6, kFrame);
        EXPECT_EQ(value, c.atEnd);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, EachApplicationHasItsOwnTweens) {
    EXPECT_EQ(Tweens::ActiveCount(), 0);  // nothing left over from earlier tests
    auto outer = FloatTo(100, 1);
    float inner = 0;
    {
        // While this application lives, the static tween calls go to it, so the count starts at 0
        // although the outer tween is still active. After the scope ends, they reach the outer
        // application again.
        Application second;
        engine::AddEngineServices(second);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
        auto tween = Tweens::To<float>(
            nullptr, [&] { return inner; }, [&](const float& v) { inner = v; }, 10.0f, 1);
        tween->SetEase(Ease::Linear);
        second.Step(0.5f);
        EXPECT_FLOAT_EQ(inner, 5);
        EXPECT_FLOAT_EQ(value, 0);  // the outer tween does not run in this application's frame
    }
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    EXPECT_TRUE(outer->IsActive());
    // 2.5 s is more than the outer tween needs. The inner value stays at 5, since its tween ended
    // with its application.
    Step(20, kFrame);
    EXPECT_EQ(value, 100.0f);
    EXPECT_FLOAT_EQ(inner, 5);
}

}  // namespace
