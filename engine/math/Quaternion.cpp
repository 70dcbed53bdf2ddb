#include "engine/math/Quaternion.h"

#include <cmath>
#include <ostream>

namespace engine {

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Into [0, 360) after the conversion to float, which can round 359.99999 up to 360. Negative
// zero reads as plain 0 so that printed and stored angles never show "-0".
float NormalizeDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped);
    return result >= 360.0f || result == 0.0f ? 0.0f : result;
}

// The 3x3 rotation matrix of a unit quaternion, in double so the Euler read-back keeps its
// precision near the poles.
struct Rotation3 {
    double r[3][3];
};

Rotation3 ToMatrix(const Quaternion& q) {
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0.0) { x /= n; y /= n; z /= n; w /= n; }
    Rotation3 m{};
    m.r[0][0] = 1 - 2 * (y * y + z * z);
    m.r[0][1] = 2 * (x * y - w * z);
    m.r[0][2] = 2 * (x * z + w * y);
    m.r[1][0] = 2 * (x * y + w * z);
    m.r[1][1] = 1 - 2 * (x * x + z * z);
    m.r[1][2] = 2 * (y * z - w * x);
    m.r[2][0] = 2 * (x * z - w * y);
    m.r[2][1] = 2 * (y * z + w * x);
    m.r[2][2] = 1 - 2 * (x * x + y * y);
    return m;
}

// Shepperd's method: picks the largest diagonal term so the square root never nears zero.
Quaternion FromMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                      double m21, double m22) {
    double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion::Normalize(Quaternion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                                            static_cast<float>(w)));
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    double hx = x * kDeg2Rad * 0.5, hy = y * kDeg2Rad * 0.5, hz = z * kDeg2Rad * 0.5;
    double sx = std::sin(hx), cx = std::cos(hx);
    double sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz expanded with qx = (sx, 0, 0, cx), qy = (0, sy, 0, cy), qz = (0, 0, sz, cz).
    double qx = cy * sx * cz + sy * cx * sz;
    double qy = sy * cx * cz - cy * sx * sz;
    double qz = cy * cx * sz - sy * sx * cz;
    double qw = cy * cx * cz + sy * sx * sz;
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

Vector3 Quaternion::EulerAngles() const {
    // R = Ry * Rx * Rz gives R[1][2] = -sin(x) and (R[1][0], R[1][1]) = cos(x) * (sin z, cos z).
    Rotation3 m = ToMatrix(*this);
    double cosX = std::sqrt(m.r[1][0] * m.r[1][0] + m.r[1][1] * m.r[1][1]);
    double ex = std::atan2(-m.r[1][2], cosX);
    double sinX = std::sin(ex);
    cosX = std::cos(ex);
    double ey;
    if (cosX > 1e-6) {
        ey = std::atan2(m.r[0][2], m.r[2][2]);
    } else {
        // Gimbal lock: y and z turn about the same axis, so z is taken as 0 and y carries it all.
        ey = std::atan2(-m.r[2][0], m.r[0][0]);
    }
    // z from what is left once x and y are undone: Rx^T * Ry^T * R = Rz. Solving it this way keeps
    // the three angles consistent with each other even when x is close to the poles.
    double sy = std::sin(ey), cy = std::cos(ey);
    double a[3][3];  // Ry^T * R
    for (int c = 0; c < 3; ++c) {
        a[0][c] = cy * m.r[0][c] - sy * m.r[2][c];
        a[1][c] = m.r[1][c];
        a[2][c] = sy * m.r[0][c] + cy * m.r[2][c];
    }
    // Row 0 of Rx^T * a is a[0]; row 1 is cos(x) * a[1] + sin(x) * a[2].
    double rz00 = a[0][0];
    double rz10 = cosX * a[1][0] + sinX * a[2][0];
    double ez = std::atan2(rz10, rz00);
    return {NormalizeDegrees(ex * kRad2Deg), NormalizeDegrees(ey * kRad2Deg), NormalizeDegrees(ez * kRad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3::zero) return identity;
    double half = angle * kDeg2Rad * 0.5;
    float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalized();
    double w = Mathf::Clamp(q.w, -1.0f, 1.0f);
    double s = std::sqrt(1.0 - w * w);
    if (s < 1e-6) {
        angle = 0.0f;
        axis = Vector3::right;
        return;
    }
    angle = static_cast<float>(2.0 * std::acos(w) * kRad2Deg);
    axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::zero) return identity;
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r == Vector3::zero) {
        // Looking straight along 'up': any perpendicular will do; prefer the one that keeps the
        // world's right axis when that is possible.
        r = Vector3::Cross(Vector3::up, f).Normalized();
        if (r == Vector3::zero) r = Vector3::Cross(Vector3::forward, f).Normalized();
    }
    Vector3 u = Vector3::Cross(f, r);
    // The columns of the rotation matrix are the new right, up and forward axes.
    return FromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity;
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis perpendicular to 'from'.
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + d));
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n <= 0.0f) return identity;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // From the relative rotation rather than acos of the dot product: acos loses about half the
    // digits near 1, which would make nearly equal rotations read a tenth of a degree apart.
    Quaternion r = Inverse(a) * b;
    double vector = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
    return static_cast<float>(2.0 * std::atan2(vector, std::fabs(double(r.w))) * kRad2Deg);
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion target = b;
    double cosine = Dot(a, b);
    if (cosine < 0.0) {
        cosine = -cosine;
        target = {-b.x, -b.y, -b.z, -b.w};
    }
    double wa, wb;
    if (cosine > 0.9995) {
        // Nearly the same rotation: sin(theta) is too small to divide by, and lerp is exact enough.
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(cosine);
        double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    Quaternion q(static_cast<float>(wa * a.x + wb * target.x), static_cast<float>(wa * a.y + wb * target.y),
                 static_cast<float>(wa * a.z + wb * target.z), static_cast<float>(wa * a.w + wb * target.w));
    return Normalize(q);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float wa = 1.0f - t;
    float wb = t * sign;
    return Normalize(Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float n = std::sqrt(Dot(q, q));
    if (n < 1e-12f) return identity;
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
    return out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace engine
