/*
 * Builds transform, view and projection matrices, combines and inverts them, and applies them to
 * points and directions. Builders return a new matrix, filled either column by column or cell by
 * cell over zeros or identity. A point normally goes through a TRS matrix, then a view matrix,
 * then a projection, written right to left as projection * view * model. MultiplyPoint does the
 * final divide by w, which the affine and direction variants skip.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <ostream>

namespace engine {

// Each of the first three columns is where a local axis ends up, so scaling the rotated axis
// equals scaling before rotating. With no rotation and scale (2, 1, 1), column 0 is (2, 0, 0, 0).
// The w of 0 keeps directions free of the translation, and the position's w of 1 adds it to
// points.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Vector3 right = rotation * Vector3::right * scale.x;
    Vector3 up = rotation * Vector3::up * scale.y;
    Vector3 forward = rotation * Vector3::forward * scale.z;
    return {Vector4(right, 0.0f), Vector4(up, 0.0f), Vector4(forward, 0.0f), Vector4(position, 1.0f)};
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    Matrix4x4 result = identity;
    result.SetColumn(3, Vector4(offset, 1.0f));
    return result;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) { return TRS(Vector3::zero, rotation, Vector3::one); }

// Starts from all zeros, so the corner must be set to 1 or every transformed point would get w =
// 0.
Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    Matrix4x4 result;
    result(0, 0) = scale.x;
    result(1, 1) = scale.y;
    result(2, 2) = scale.z;
    result(3, 3) = 1.0f;
    return result;
}

// f is the cotangent of half the field of view: 90 degrees gives 1. The -1 in the bottom row makes
// w the distance in front of the eye. With zNear 1 and zFar 3 the depth row is -2 and -3: z = -1
// gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. The two distances must differ and aspect must not
// be 0.
Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    float depth = zNear - zFar;
    Matrix4x4 result;
    result(0, 0) = f / aspect;
    result(1, 1) = f;
    result(2, 2) = (zFar + zNear) / depth;
    result(2, 3) = 2.0f * zFar * zNear / depth;
    result(3, 2) = -1.0f;
    return result;
}

// Scales each range to length 2 and shifts its centre to 0, leaving w at 1. For left 0 and right
// 800, x = 0 maps to -1 and x = 800 to 1. Each pair of bounds must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 result = identity;
    result(0, 0) = 2.0f / (right - left);
    result(1, 1) = 2.0f / (top - bottom);
    result(2, 2) = -2.0f / (zFar - zNear);
    result(0, 3) = -(right + left) / (right - left);
    result(1, 3) = -(top + bottom) / (top - bottom);
    result(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return result;
}

// When eye equals target, LookRotation returns identity and the camera looks along world +z.
Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    return CameraView(eye, Quaternion::LookRotation(target - eye, up));
}

Matrix4x4 Matrix4x4::CameraView(const Vector3& position, const Quaternion& rotation) {
    // World to camera is the inverse of the camera's rigid transform: the transposed rotation and
    // the position moved back. Negating the third row then turns the camera's +z into eye -z.
    Quaternion inverse = Quaternion::Inverse(rotation);
    Vector3 x = inverse * Vector3::right;
    Vector3 y = inverse * Vector3::up;
    Vector3 z = inverse * Vector3::forward;
    // The view rotates before it translates, so the position must be rotated into camera axes too.
    Vector3 offset = -(inverse * position);
    // The negated z parts together form the third row. An unrotated camera at (0, 0, -10) gets
    // offset z = 10, stored as -10, which puts the world origin ten units in front of the eye.
    Matrix4x4 result(Vector4(x.x, x.y, -x.z, 0.0f), Vector4(y.x, y.y, -y.z, 0.0f), Vector4(z.x, z.y, -z.z, 0.0f),
                     Vector4(offset.x, offset.y, -offset.z, 1.0f));
    return result;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion through 2x2 sub-determinants of the top and bottom row pairs, in double
    // so nearly singular camera matrices keep their precision.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    auto e = [&](int row, int col) { return a[col * 4 + row]; };
    // The s terms come from rows 0 and 1, the c terms from rows 2 and 3. s0 pairs with c5, s1 with
    // c4 and so on, because each such pair covers complementary columns.
    double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exactly zero or non-finite determinant counts as singular; a tiny one is still
    // inverted and gives large entries.
    if (det == 0.0 || !std::isfinite(det)) return zero;
    double inv = 1.0 / det;
    double r[4][4];
    // Each entry is the cofactor of the transposed position, so r[0][1] is built without row 1 and
    // column 0 of the source.
    r[0][0] = (e(1, 1) * c5 - e(1, 2) * c4 + e(1, 3) * c3) * inv;
    r[0][1] = (-e(0, 1) * c5 + e(0, 2) * c4 - e(0, 3) * c3) * inv;
    r[0][2] = (e(3, 1) * s5 - e(3, 2) * s4 + e(3, 3) * s3) * inv;
    r[0][3] = (-e(2, 1) * s5 + e(2, 2) * s4 - e(2, 3) * s3) * inv;
    r[1][0] = (-e(1, 0) * c5 + e(1, 2) * c2 - e(1, 3) * c1) * inv;
    r[1][1] = (e(0, 0) * c5 - e(0, 2) * c2 + e(0, 3) * c1) * inv;
    r[1][2] = (-e(3, 0) * s5 + e(3, 2) * s2 - e(3, 3) * s1) * inv;
    r[1][3] = (e(2, 0) * s5 - e(2, 2) * s2 + e(2, 3) * s1) * inv;
    r[2][0] = (e(1, 0) * c4 - e(1, 1) * c2 + e(1, 3) * c0) * inv;
    r[2][1] = (-e(0, 0) * c4 + e(0, 1) * c2 - e(0, 3) * c0) * inv;
    r[2][2] = (e(3, 0) * s4 - e(3, 1) * s2 + e(3, 3) * s0) * inv;
    r[2][3] = (-e(2, 0) * s4 + e(2, 1) * s2 - e(2, 3) * s0) * inv;
    r[3][0] = (-e(1, 0) * c3 + e(1, 1) * c1 - e(1, 2) * c0) * inv;
    r[3][1] = (e(0, 0) * c3 - e(0, 1) * c1 + e(0, 2) * c0) * inv;
    r[3][2] = (-e(3, 0) * s3 + e(3, 1) * s1 - e(3, 2) * s0) * inv;
    r[3][3] = (e(2, 0) * s3 - e(2, 1) * s1 + e(2, 2) * s0) * inv;
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) result(row, col) = static_cast<float>(r[row][col]);
    return result;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) result(row, col) = (*this)(col, row);
    return result;
}

// Uses the same expansion as Inverse, so the two must stay in step. The result is narrowed to
// float: a uniform scale of 1e-16 gives about 1e-48, which reads as 0 here although Inverse still
// inverts it.
float Matrix4x4::Determinant() const {
    auto e = [&](int row, int col) { return static_cast<double>((*this)(row, col)); };
    double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

// The comparison is exact, so a matrix multiplied by its own inverse may fail it through rounding.
bool Matrix4x4::IsIdentity() const { return *this == identity; }

// Under Perspective, w is 0 for points with eye-space z = 0, so those must be excluded beforehand.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 v = *this * Vector4(p, 1.0f);
    return Vector3(v.x, v.y, v.z) / v.w;
}

// Agrees with MultiplyPoint only while the bottom row is (0, 0, 0, 1), so it does not suit
// Perspective matrices.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

// Lengths lose the sign: a scale of -2 reads back as 2.
Vector3 Matrix4x4::GetLossyScale() const {
    return {GetColumn(0).ToVector3().Magnitude(), GetColumn(1).ToVector3().Magnitude(),
            GetColumn(2).ToVector3().Magnitude()};
}

// LookRotation normalises its axes, which removes the scale. Column 0 is not read, so mirroring
// along x does not show in the result.
Quaternion Matrix4x4::GetRotation() const {
    Vector3 forward = GetColumn(2).ToVector3();
    Vector3 up = GetColumn(1).ToVector3();
    if (forward == Vector3::zero) return Quaternion::identity;
    return Quaternion::LookRotation(forward, up);
}

// Exact float comparison: -0 equals 0, and a matrix holding a NaN is unequal even to itself.
bool Matrix4x4::operator==(const Matrix4x4& other) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != other.m[i]) return false;
    return true;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            result(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) +
                               a(row, 3) * b(3, col);
    return result;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

// Rows after the first start with a space to line up under the bracket, and no newline follows the
// last.
std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix) {
    for (int row = 0; row < 4; ++row) {
        out << (row == 0 ? "[" : " ");
        for (int col = 0; col < 4; ++col) out << matrix(row, col) << (col < 3 ? ", " : "");
        out << (row == 3 ? "]" : "\n");
    }
    return out;
}

}  // namespace engine
