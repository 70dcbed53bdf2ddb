/*
 * Tests the scalar maths helpers: angle differences, wrapping, rounding, interpolation, comparison
 * and damped following. Much of it concerns edges, such as half turns, negative input, ties, empty
 * ranges and overshoot. The angle versions of interpolation and damping go the short way round, as
 * DeltaAngle does, and may return values outside 0 to 360. The damping tests feed each result and
 * velocity into the next call, as a caller would once per frame.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"

using engine::Mathf;

namespace {

struct AngleCase {
    float current;
    float target;
    float expected;
};

TEST(MathfTest, DeltaAngleTakesTheShortWayWithin180) {
    // A half turn comes out as +180 in either direction, so the range excludes -180. Several turns
    // are removed first: from -1000 to 1000 is 2000, less five turns is 200, and the short way is
    // -160.
    const AngleCase cases[] = {
        {0, 90, 90},    {0, 270, -90},   {350, 10, 20},   {10, 350, -20}, {0, 180, 180},
        {180, 0, 180},  {0, -180, 180},  {720, 30, 30},   {-30, 30, 60},  {0, 540, 180},
        {45, 45, 0},    {0, 359.5f, -0.5f}, {-1000, 1000, -160},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-3f) << c.current << " -> " << c.target;
    }
}

TEST(MathfTest, RepeatAndPingPongStayInRange) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat wraps negative input upwards, so -1 with length 3 gives 2, where a plain remainder
    // would give -1. PingPong has a period of twice the length: 4 is one past the turn at 3 and
    // comes back to 2.
    const Case cases[] = {
        {0, 3, 0, 0},   {1, 3, 1, 1},      {3, 3, 0, 3},   {4, 3, 1, 2},      {-1, 3, 2, 1},
        {-3, 3, 0, 3},  {7.5f, 3, 1.5f, 1.5f}, {-0.5f, 2, 1.5f, 0.5f}, {370, 360, 10, 350},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-4f) << "Repeat " << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-4f) << "PingPong " << c.t;
    }
    // Float rounding must not let Repeat return a negative value for tiny negative input.
    float r = Mathf::Repeat(-1e-9f, 360.0f);
    EXPECT_GE(r, 0.0f);
    // The upper bound is inclusive because -1e-9 + 360 rounds to exactly 360 as a float.
    EXPECT_LE(r, 360.0f);
}

TEST(MathfTest, RoundToIntSendsTiesToEven) {
    // Ties go to the even neighbour, so 0.5 and 2.5 round down to 0 and 2 while 1.5 and 3.5 round
    // up. Rounding halves away from zero would fail here.
    const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2},  {2.5f, 2},   {3.5f, 4},   {-0.5f, 0},
                                           {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2},  {2.6f, 3},   {-2.6f, -3},
                                           {7.0f, 7},   {-7.0f, -7}};
    for (auto [value, expected] : cases) EXPECT_EQ(Mathf::RoundToInt(value), expected) << value;
    // Floor and ceiling differ from a plain cast for negative values: a cast turns -1.5 into -1,
    // but its floor is -2.
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
}

TEST(MathfTest, InterpolationClampsAndHandlesAngles) {
    EXPECT_EQ(Mathf::Lerp(10, 20, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::Lerp(10, 20, -1.0f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 5), 0.0f);
    // The difference is 20, so halfway is 350 + 10 = 360; the result is not wrapped to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    // The 20 degrees left fit within the step of 30, so the target is returned as given, 10 and
    // not 370.
    EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 1, 0.5f), 0.5f);
    EXPECT_NEAR(Mathf::SmoothStep(0, 1, 0.25f), 0.15625f, 1e-6f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-0.5f, 0.0f, 1.0f), 0.0f);
}

TEST(MathfTest, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // The tolerance grows with the values: 0.5 is negligible beside a million. Near zero it
    // becomes tiny, so even 1e-30 counts as different from 0.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

// A follower driven with a range of frame times must settle on the target, move monotonically
// and never pass it, with or without a speed limit.
TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    for (float deltaTime : {1.0f / 120.0f, 1.0f / 60.0f, 0.1f, 0.5f}) {
        for (float maxSpeed : {Mathf::Infinity, 4.0f}) {
            float current = 0.0f;
            float velocity = 0.0f;
            float previous = current;
            // The velocity is updated by each call and has to be kept between frames. Even at the
            // shortest step, 2000 frames last over 16 seconds, while the limit of 4 units per
            // second needs at least 2.5 to cover the distance.
            for (int frame = 0; frame < 2000; ++frame) {
                current = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f, maxSpeed, deltaTime);
                ASSERT_LE(current, 10.0f) << "dt " << deltaTime << " frame " << frame;
                ASSERT_GE(current, previous);
                // The small factor allows for rounding in the subtraction. With no limit the bound
                // is infinite and the check passes trivially.
                ASSERT_LE(current - previous, maxSpeed * deltaTime * 1.0001f);
                previous = current;
            }
            EXPECT_NEAR(current, 10.0f, 1e-3f) << "dt " << deltaTime;
        }
    }
    // Arriving fast is where a plain spring would swing past: the step stops on the target.
    float current = 0.0f;
    // At this speed one frame would cover about 3.3 units, well past the target 1 unit away.
    float velocity = 200.0f;
    current = Mathf::SmoothDamp(current, 1.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_EQ(current, 1.0f);
    // The velocity must be cleared too, or the next call would carry the value beyond the target.
    EXPECT_EQ(velocity, 0.0f);
    // Starting with a velocity away from the target still ends on the target, from above too.
    current = 5.0f;
    velocity = 50.0f;
    for (int frame = 0; frame < 600; ++frame) {
        current = Mathf::SmoothDamp(current, -3.0f, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_GE(current, -3.0f);
    }
    EXPECT_NEAR(current, -3.0f, 1e-3f);
}

TEST(MathfTest, SmoothDampAngleTurnsTheShortWay) {
    float angle = 350.0f;
    float velocity = 0.0f;
    // The result is not stored in the angle, so the loop below starts again from 350, but with the
    // velocity built up by this call.
    float first = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_GT(first, 350.0f);  // towards 370, not back down through 180
    for (int frame = 0; frame < 600; ++frame)
        angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
    // The angle may settle near 370, so it is compared by difference, which treats 370 and 10 as
    // equal.
    EXPECT_NEAR(Mathf::DeltaAngle(angle, 10.0f), 0.0f, 1e-3f);
}

}  // namespace
