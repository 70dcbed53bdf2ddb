/*
 * Gives four floats component arithmetic, lengths, interpolation and clamping, treating w as a
 * fourth coordinate like the others: lengths, dot products and scaling include it, and nothing
 * here divides by it. The length tests compare squares where they can and take a root only once a
 * real length is needed. Compound operators and Normalize change the object in place, while the
 * static functions and free operators return new values.
 */
#pragma once
// A 4D vector of floats: homogeneous points and matrix columns, and packed shader parameters.
// A plain value type; equality is exact.
#include <cmath>
#include <iosfwd>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // Explicit, so a Vector3 never turns into a Vector4 unnoticed. The default w of 0 suits a
    // direction; a point that a matrix should translate needs w = 1 passed in.
    explicit constexpr Vector4(const Vector3& v, float w = 0.0f) : x(v.x), y(v.y), z(v.z), w(w) {}

    // Only declared here, because the type is still incomplete inside its own body; the values
    // follow the struct.
    static const Vector4 zero;
    static const Vector4 one;

    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), not the projected point (1, 2,
    // 3).
    constexpr Vector3 ToVector3() const { return {x, y, z}; }
    constexpr Vector2 ToVector2() const { return {x, y}; }

    // The index is not checked: anything other than 0, 1 or 2 selects w, so callers must stay
    // within 0 to 3.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // The result has length 1, up to rounding, or is exactly zero when the length is 1e-5 or less,
    // so callers can test for zero instead of NaN.
    Vector4 Normalized() const {
        float mag = Magnitude();
        return mag > 1e-5f ? Vector4(x / mag, y / mag, z / mag, w / mag) : Vector4();
    }
    void Normalize() { *this = Normalized(); }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    // s is a copy, so v /= v.w divides all four components by the original w.
    constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    constexpr bool operator==(const Vector4&) const = default;

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).Magnitude();
    }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {Mathf::LerpUnclamped(a.x, b.x, t),
                Mathf::LerpUnclamped(a.y, b.y, t),
                Mathf::LerpUnclamped(a.z, b.z, t),
                Mathf::LerpUnclamped(a.w, b.w, t)};
    }
    // Limits t before blending, so the result stays between a and b; use LerpUnclamped to
    // extrapolate.
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // From zero towards (0, 3, 0, 4) with a limit of 1, the distance is 5 and the scale 0.2,
    // giving (0, 0.6, 0, 0.8). A negative limit moves away from the target.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        Vector4 to(target.x - current.x, target.y - current.y, target.z - current.z, target.w - current.w);
        float sqrDist = to.SqrMagnitude();
        // Equal points return here, before the division by the distance. The sign is tested
        // separately because squaring would hide a negative limit.
        if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        float scale = maxDistanceDelta / std::sqrt(sqrDist);
        return {current.x + to.x * scale, current.y + to.y * scale, current.z + to.z * scale,
                current.w + to.w * scale};
    }
    static Vector4 ClampMagnitude(const Vector4& v, float maxLength) {
        float sqr = v.SqrMagnitude();
        // A zero vector leaves here whatever maxLength is, so the division below never sees a zero
        // length. For (0, 6, 0, 8) and 5, 100 exceeds 25 and the scale is 0.5.
        if (sqr <= maxLength * maxLength) return v;
        float scale = maxLength / std::sqrt(sqr);
        return {v.x * scale, v.y * scale, v.z * scale, v.w * scale};
    }
    // Works per component, so the result may equal neither input.
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    // Unsigned angle in degrees between the two 4D directions, 0 when either has no length.
    static float Angle(const Vector4& from, const Vector4& to) {
        float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f) return 0.0f;
        // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN.
        float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
        return std::acos(cosine) * Mathf::Rad2Deg;
    }
};

// Inline lets each source file that includes this header share one definition.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator*(float s, const Vector4& v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator/(const Vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }

// Prints "(x, y, z, w)" so test failures and log lines show the value.
std::ostream& operator<<(std::ostream& out, const Vector4& v);

}  // namespace engine
