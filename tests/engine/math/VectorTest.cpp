/*
 * Checks the two, three and four component vectors: arithmetic, lengths, angles, interpolation,
 * projection and damped motion. Exact comparison is used where the inputs give results a float
 * holds exactly, and a tolerance where roots or divisions round. Much of the weight is on
 * degenerate input such as zero vectors, steps longer than the way left and factors outside 0 to
 * 1, where the result must be a defined value and not NaN or an overshoot.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_LT(Vector3::Distance(actual, expected), tolerance) << actual << " vs " << expected;
}

TEST(Vector3Test, ArithmeticAndConversions) {
    Vector3 a(1, 2, 3);
    Vector3 b(4, -5, 6);
    EXPECT_EQ(a + b, Vector3(5, -3, 9));
    EXPECT_EQ(a - b, Vector3(-3, 7, -3));
    EXPECT_EQ(-a, Vector3(-1, -2, -3));
    EXPECT_EQ(a * 2.0f, 2.0f * a);
    EXPECT_EQ(b / 2.0f, Vector3(2, -2.5f, 3));
    EXPECT_EQ(Vector3::Scale(a, b), Vector3(4, -10, 18));
    Vector3 c = a;
    // The four steps cancel out to b. The values are small integers, so no rounding occurs and
    // exact equality is fair.
    c += b;
    c -= a;
    c *= 3.0f;
    c /= 3.0f;
    EXPECT_EQ(c, b);
    EXPECT_NE(a, b);
    // 1 * 4 + 2 * -5 + 3 * 6 = 12.
    EXPECT_EQ(Vector3::Dot(a, b), 12.0f);
    EXPECT_EQ(Vector2(Vector3(7, 8, 9)), Vector2(7, 8));
    EXPECT_EQ(Vector3(Vector2(7, 8), 9), Vector3(7, 8, 9));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1).ToVector3(), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Min(a, b), Vector3(1, -5, 3));
    EXPECT_EQ(Vector3::Max(a, b), Vector3(4, 2, 6));
}

TEST(Vector3Test, CrossFollowsTheLeftHandedAxes) {
    // Right, up and forward form a cycle: the product of two neighbours in that order is the
    // third. Swapping the operands would flip the sign.
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
    // Seen about up, the turn from forward to right counts as positive, the same sense as a
    // positive yaw.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
}

TEST(Vector3Test, LengthsAndDirections) {
    Vector3 v(3, 0, 4);
    EXPECT_EQ(v.Magnitude(), 5.0f);
    EXPECT_EQ(v.SqrMagnitude(), 25.0f);
    ExpectNear(v.Normalized(), Vector3(0.6f, 0, 0.8f));
    EXPECT_EQ(Vector3::zero.Normalized(), Vector3::zero);
    // A length this small counts as zero, so the result is the zero vector and not a unit vector
    // built from noise.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).Normalized(), Vector3::zero);
    v.Normalize();
    EXPECT_NEAR(v.Magnitude(), 1.0f, 1e-6f);
    EXPECT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
    ExpectNear(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2), Vector3(0, 0, 2));
    // Clamping only shortens; a vector already under the limit comes back unchanged.
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0));
    EXPECT_NEAR(Vector3::Angle(Vector3::up, Vector3(1, 1, 0)), 45.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::up, Vector3::down), 180.0f, 1e-4f);
    // A zero vector has no direction, and the angle is defined as 0 instead of the NaN a division
    // by its length would give.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
}

TEST(Vector3Test, InterpolationAndProjection) {
    Vector3 a(0, 0, 0);
    Vector3 b(10, 20, -10);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, 10, -5));
    // Lerp clamps the factor to 1 and stops at b, while LerpUnclamped carries on to twice the way.
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, 40, -20));
    ExpectNear(Vector3::MoveTowards(a, Vector3(0, 0, 10), 3), Vector3(0, 0, 3));
    // The step of 3 is longer than the distance of 1, so the result is the target itself, exactly.
    EXPECT_EQ(Vector3::MoveTowards(a, Vector3(0, 0, 1), 3), Vector3(0, 0, 1));
    // The length of the second vector must cancel out: the dot product 8 over the squared length 4
    // gives 2, and 2 * (0, 2, 0) = (0, 4, 0).
    ExpectNear(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
    ExpectNear(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero);
    ExpectNear(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
}

TEST(Vector3Test, SmoothDampConvergesWithoutOvershoot) {
    Vector3 target(4, -2, 8);
    Vector3 current(-1, 3, 0);
    // SmoothDamp reads and updates this velocity, so the same variable has to be passed on every
    // frame of one motion.
    Vector3 velocity;
    // Taken once from the start, so that a later overshoot shows up as a negative dot product.
    Vector3 direction = (target - current).Normalized();
    for (int frame = 0; frame < 600; ++frame) {
        current = Vector3::SmoothDamp(current, target, velocity, 0.25f, 20.0f, 1.0f / 60.0f);
        // Never past the target along the line of approach.
        ASSERT_GE(Vector3::Dot(target - current, direction), -1e-5f) << "frame " << frame;
    }
    ExpectNear(current, target, 1e-3f);
    // A fast arrival stops on the target instead of swinging past it.
    Vector3 fast(0, 0, 0);
    // At 300 units per second one frame would cover 5 units, with the target only 1 away. The
    // result must be the target itself with the velocity cleared, or the next frame would carry on
    // past it.
    Vector3 fastVelocity(0, 0, 300);
    fast = Vector3::SmoothDamp(fast, Vector3(0, 0, 1), fastVelocity, 0.3f, 1000.0f, 1.0f / 60.0f);
    EXPECT_EQ(fast, Vector3(0, 0, 1));
    EXPECT_EQ(fastVelocity, Vector3::zero);
}

TEST(Vector2Test, OperationsMatchTheirThreeDimensionalCounterparts) {
    Vector2 a(3, 4);
    EXPECT_EQ(a.Magnitude(), 5.0f);
    EXPECT_EQ(Vector2::zero.Normalized(), Vector2::zero);
    EXPECT_EQ(a + Vector2::one, Vector2(4, 5));
    EXPECT_EQ(2.0f * a - a, a);
    EXPECT_EQ(Vector2::Scale(a, Vector2(2, -1)), Vector2(6, -4));
    EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    // Counterclockwise is positive in two dimensions, so right to down is -90, and Perpendicular
    // turns right into up.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::down), -90.0f, 1e-4f);
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
    // A negative factor is clamped to 0, which gives the start point.
    EXPECT_EQ(Vector2::Lerp(Vector2::zero, a, -1.0f), Vector2::zero);
    Vector2 moved = Vector2::MoveTowards(Vector2::zero, Vector2(10, 0), 4);
    EXPECT_EQ(moved, Vector2(4, 0));
    Vector2 velocity;
    Vector2 current;
    for (int frame = 0; frame < 600; ++frame)
        current = Vector2::SmoothDamp(current, a, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_LT(Vector2::Distance(current, a), 1e-3f);
}

TEST(Vector4Test, ArithmeticAndNormalisation) {
    Vector4 v(1, 2, 2, 4);
    // 1 + 4 + 4 + 16 = 25, so w counts towards the length like the other components.
    EXPECT_EQ(v.Magnitude(), 5.0f);
    EXPECT_EQ(v * 2.0f - v, v);
    EXPECT_EQ(Vector4::Dot(v, Vector4::one), 9.0f);
    EXPECT_EQ(Vector4::zero.Normalized(), Vector4::zero);
    EXPECT_NEAR(v.Normalized().Magnitude(), 1.0f, 1e-6f);
    EXPECT_EQ(Vector4::Lerp(Vector4::zero, v, 0.5f), Vector4(0.5f, 1, 1, 2));
}

}  // namespace
