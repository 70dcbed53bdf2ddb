#pragma once
// A rotation as a unit quaternion in the left-handed world (x right, y up, z forward). Euler
// angles are in degrees and applied z first, then x, then y, so a transform's yaw, pitch and roll
// read the way a designer sets them. Equality is exact; compare rotations with Angle or Dot.
#include <iosfwd>

#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion identity;

    // Rotates by z degrees about forward, then x about right, then y about up (qy * qx * qz).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
    // Angles that Euler turns back into this rotation, each in [0, 360); x is kept within
    // [0, 90] or [270, 360). At x = +-90 the y and z turns share an axis, so all of it goes to y
    // and z reads 0.
    Vector3 EulerAngles() const;

    // A turn of angle degrees about axis; a positive turn about up takes forward to right.
    // A zero axis gives identity.
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    // The inverse of AngleAxis: angle in [0, 360]; identity reads as 0 degrees about right.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    // The rotation whose forward is 'forward' and whose up lies as close to 'up' as it can.
    // A zero forward gives identity; an up parallel to forward picks a perpendicular one.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // The shortest turn that takes direction 'from' to direction 'to'.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    static Quaternion Inverse(const Quaternion& q);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees of the turn between two rotations (0 to 180).
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Spherical interpolation along the shorter arc; t is clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc: cheaper than Slerp, uneven speed.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from 'from' towards 'to' by at most maxDegreesDelta, never past 'to'.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    // A zero quaternion normalises to identity.
    static Quaternion Normalize(const Quaternion& q);
    Quaternion Normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    constexpr bool operator==(const Quaternion&) const = default;
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Composition: (a * b) applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q (q must be unit length).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + w * t + cross(q.xyz, t) with t = 2 * cross(q.xyz, v): q v q* without building a matrix.
    Vector3 axis(q.x, q.y, q.z);
    Vector3 t = Vector3::Cross(axis, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(axis, t);
}

// Prints "(x, y, z, w)" so test failures and log lines show the value.
std::ostream& operator<<(std::ostream& out, const Quaternion& q);

}  // namespace engine
