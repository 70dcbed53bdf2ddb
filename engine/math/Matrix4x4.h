#pragma once
// A 4x4 float matrix for transforms, cameras and projection, stored column-major
// (m[col * 4 + row]) so it uploads to OpenGL as is. Vectors are columns: M * v, and A * B applies
// B first. A default-constructed matrix is all zeros; start from Matrix4x4::identity.
//
// Cameras: the world is left-handed with a camera looking along its local +z. View matrices
// (LookAt, CameraView) follow OpenGL eye space instead: right-handed, camera at the origin looking
// down -z, so Perspective and Ortho are the usual OpenGL projections to clip space with
// x, y, z in [-w, w], and z = -1 at the near plane after the divide.
#include <iosfwd>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;
    // Builds from four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }

    constexpr Vector4 GetColumn(int col) const {
        return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
    }
    constexpr void SetColumn(int col, const Vector4& v) {
        m[col * 4] = v.x; m[col * 4 + 1] = v.y; m[col * 4 + 2] = v.z; m[col * 4 + 3] = v.w;
    }
    constexpr Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    constexpr void SetRow(int row, const Vector4& v) {
        m[row] = v.x; m[4 + row] = v.y; m[8 + row] = v.z; m[12 + row] = v.w;
    }

    // Translation * Rotation * Scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // OpenGL perspective projection: vertical field of view in degrees, width / height aspect,
    // positive near and far distances along the eye's -z.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    // OpenGL orthographic projection of the eye-space box [left, right] x [bottom, top] between
    // distances zNear and zFar along -z.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The view matrix of a camera at eye looking at target: world to OpenGL eye space, so the
    // direction towards target becomes -z and 'up' stays in the upper half of the view.
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::up);
    // The view matrix of a camera object with this world position and rotation (its +z is the
    // viewing direction): the inverse of its transform with z flipped for OpenGL.
    static Matrix4x4 CameraView(const Vector3& position, const Quaternion& rotation);

    // The general inverse; a singular matrix gives Matrix4x4::zero.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;
    bool IsIdentity() const;

    // Full projective transform of a point, dividing by the resulting w.
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform of a point: faster, ignores the bottom row.
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Transforms a direction: the upper 3x3 only, no translation.
    Vector3 MultiplyVector(const Vector3& vector) const;

    // Reads back the parts of an affine TRS matrix. Scale is the length of each basis column
    // (always positive); rotation is taken from the columns with that scale removed.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    Vector3 GetLossyScale() const;
    Quaternion GetRotation() const;

    bool operator==(const Matrix4x4& other) const;
};

inline constexpr Matrix4x4 Matrix4x4::identity{
    Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)};
inline constexpr Matrix4x4 Matrix4x4::zero{};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);

// Prints the four rows so test failures show the value.
std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix);

}  // namespace engine
