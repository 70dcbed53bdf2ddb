#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Quaternion.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_LT(Vector3::Distance(actual, expected), tolerance) << actual << " vs " << expected;
}

// Two rotations are the same when they move every probe vector to the same place; q and -q
// count as equal, as they should.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float tolerance) {
    const Vector3 probes[] = {Vector3::right, Vector3::up, Vector3::forward, Vector3(0.3f, -0.5f, 0.8f)};
    for (const Vector3& p : probes) ExpectNear(actual * p, expected * p, tolerance);
}

float NormalizedDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

// The distance between two angles around the circle, so 359.99999 and 0 count as close.
float CircularDifference(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down);
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up);
    // z then x then y: right -> up (z 90) -> forward (x 90 tips up towards forward) -> right (y 90).
    ExpectNear(Quaternion::Euler(90, 90, 90) * Vector3::right, Vector3::right);
    // up -> left (z 90) -> left (x leaves it) -> forward (y 90).
    ExpectNear(Quaternion::Euler(90, 90, 90) * Vector3::up, Vector3::forward);
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::up) * Quaternion::AngleAxis(20, Vector3::right) *
                          Quaternion::AngleAxis(10, Vector3::forward);
    ExpectSameRotation(Quaternion::Euler(20, 30, 10), composed, 1e-6f);
    EXPECT_EQ(Quaternion::Euler(Vector3(20, 30, 10)), Quaternion::Euler(20, 30, 10));
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {
        {0, 0, 0},          {90, 0, 0},          {0, 90, 0},         {0, 0, 90},        {180, 0, 0},
        {0, 180, 0},        {0, 0, 180},         {270, 0, 0},        {0, 270, 0},       {0, 0, 270},
        {359.99f, 0, 0},    {0, 359.99f, 0},     {0, 0, 359.99f},    {359.99f, 359.99f, 359.99f},
        {10, 20, 30},       {45, 135, 225},      {-10, -20, -30},    {-45, -170, 300},  {80, 200, 10},
        {89.9f, 45, 30},    {275, 359, 1},       {120, 30, 40},      {-120, 50, 60},    {181, 10, 0},
        // Gimbal lock: x at +-90, where y and z turn about the same axis.
        {90, 30, 40},       {-90, 30, 40},       {90, 0, 180},       {270, 300, 15},    {-270, 20, 20},
    };
    for (const Vector3& input : cases) {
        SCOPED_TRACE(testing::Message() << "input " << input);
        Quaternion q = Quaternion::Euler(input);
        Vector3 angles = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(angles[i], 0.0f);
            EXPECT_LT(angles[i], 360.0f);
        }
        // 1e-4 degrees of turn moves a unit vector by about 1.7e-6.
        ExpectSameRotation(Quaternion::Euler(angles), q, 2e-6f);

        float x = NormalizedDegrees(input.x);
        float fromPole = std::min(CircularDifference(x, 90), CircularDifference(x, 270));
        bool xInReportedRange = x <= 90.0f || x >= 270.0f;
        if (fromPole < 1e-3f) {
            EXPECT_LT(CircularDifference(angles.x, x), 1e-4f);
            EXPECT_LT(CircularDifference(angles.z, 0.0f), 1e-4f);
        } else if (fromPole < 1.0f) {
            // Close to a pole a float quaternion pins y and z only together (their split is off by
            // up to a few thousandths of a degree); the rotation itself is checked above.
            EXPECT_LT(CircularDifference(angles.x, x), 1e-4f);
        } else if (xInReportedRange) {
            // Away from the poles the angles come back as given, up to the [0, 360) wrap.
            for (int i = 0; i < 3; ++i) EXPECT_LT(CircularDifference(angles[i], input[i]), 1e-4f) << "axis " << i;
        } else {
            // x beyond 90 reads as the equivalent (180 - x, y + 180, z + 180).
            EXPECT_LT(CircularDifference(angles.x, 180.0f - x), 1e-4f);
            EXPECT_LT(CircularDifference(angles.y, input.y + 180.0f), 1e-4f);
            EXPECT_LT(CircularDifference(angles.z, input.z + 180.0f), 1e-4f);
        }
    }
}

TEST(QuaternionTest, EulerAnglesOfNoTurnAreExactlyZero) {
    Vector3 angles = Quaternion::identity.EulerAngles();
    EXPECT_EQ(angles, Vector3::zero);
    EXPECT_FALSE(std::signbit(Quaternion::Euler(90, 0, 0).EulerAngles().y));
}

TEST(QuaternionTest, AngleAxisAndBack) {
    Quaternion q = Quaternion::AngleAxis(120, Vector3(1, 1, 1));
    ExpectNear(q * Vector3::right, Vector3::up);
    float angle = 0;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    ExpectNear(axis, Vector3(1, 1, 1).Normalized());
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
}

TEST(QuaternionTest, CompositionAppliesTheRightOperandFirst) {
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up);
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right);
    // pitch first: forward -> down, then yaw leaves down alone.
    ExpectNear((yaw * pitch) * Vector3::forward, Vector3::down);
    // yaw first: forward -> right, then pitch leaves right alone.
    ExpectNear((pitch * yaw) * Vector3::forward, Vector3::right);
    Quaternion q = Quaternion::Euler(33, 66, 99);
    ExpectSameRotation(Quaternion::Inverse(q) * q, Quaternion::identity, 1e-6f);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3), 1e-5f);
}

TEST(QuaternionTest, LookRotationFacesForwardWithUpKeptUp) {
    Vector3 forward = Vector3(1, 0, 1).Normalized();
    Quaternion q = Quaternion::LookRotation(forward);
    ExpectNear(q * Vector3::forward, forward);
    ExpectNear(q * Vector3::up, Vector3::up);
    ExpectSameRotation(q, Quaternion::Euler(0, 45, 0), 1e-6f);
    ExpectSameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0), 1e-6f);
    // Looking straight up still gives a valid rotation that faces up.
    ExpectNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
}

TEST(QuaternionTest, FromToRotationTakesTheShortestTurn) {
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::forward, Vector3::right}, {Vector3::up, Vector3(1, 1, 0)}, {Vector3::right, Vector3::left},
        {Vector3::up, Vector3::down},       {Vector3(1, 2, 3), Vector3(1, 2, 3)},
    };
    for (const auto& [from, to] : cases) {
        Quaternion q = Quaternion::FromToRotation(from, to);
        ExpectNear(q * from.Normalized(), to.Normalized());
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(from, to), 1e-3f);
    }
}

TEST(QuaternionTest, InterpolationMovesAtConstantAngle) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 130, 0);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 40, 0), 1e-5f);
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b, 1e-5f);
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::Euler(0, 190, 0), 1e-5f);
    // The shorter way round even when b is stored with the opposite sign.
    Quaternion negated(-b.x, -b.y, -b.z, -b.w);
    ExpectSameRotation(Quaternion::Slerp(a, negated, 0.5f), Quaternion::Euler(0, 70, 0), 1e-5f);
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 70, 0), 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(a, b), 120.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Euler(0, 10.001f, 0)), 0.001f, 2e-4f);
    Quaternion step = Quaternion::RotateTowards(a, b, 30);
    EXPECT_NEAR(Quaternion::Angle(a, step), 30.0f, 1e-3f);
    EXPECT_EQ(Quaternion::RotateTowards(a, b, 500), b);
}

TEST(QuaternionTest, NormalisationKeepsTheRotation) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    Quaternion scaled(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
    ExpectSameRotation(scaled.Normalized(), q, 1e-6f);
    EXPECT_NEAR(Quaternion::Dot(scaled.Normalized(), scaled.Normalized()), 1.0f, 1e-6f);
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::identity);
}

}  // namespace
