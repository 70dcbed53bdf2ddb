/*
 * Tests boxes against a view volume: the constructor turns a matrix into six planes, and Overlaps
 * checks a box given in the space that matrix maps from. WorldBounds can bring a box into that
 * space first; it and NormalMatrix use no planes.
 */
#include "engine/render/Frustum.h"

#include <cmath>

#include "engine/math/Vector4.h"

namespace engine {

Frustum::Frustum(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    // In clip space a visible point has x, y and z between -w and w, one plane per bound. For the
    // identity matrix r3 + r0 is (1, 0, 0, 1), meaning x + 1 >= 0. Planes stay unnormalised, so
    // only a result's sign counts.
    const Vector4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) planes_[static_cast<std::size_t>(i)] = {rows[i].x, rows[i].y, rows[i].z, rows[i].w};
}

bool Frustum::Overlaps(const Vector3& lo, const Vector3& hi) const {
    for (const Plane& p : planes_) {
        // The corner furthest along the plane's normal decides.
        const float x = p.a >= 0.0f ? hi.x : lo.x;
        const float y = p.b >= 0.0f ? hi.y : lo.y;
        const float z = p.c >= 0.0f ? hi.z : lo.z;
        // Against plane (1, 0, 0, 1), a box from x = -3 to -2 gives -2 + 1 = -1 and is rejected;
        // one just touching gives 0 and stays.
        if (p.a * x + p.b * y + p.c * z + p.d < 0.0f) return false;
    }
    return true;
}

void Frustum::WorldBounds(const Matrix4x4& m, const Vector3& lo, const Vector3& hi, Vector3& outLo, Vector3& outHi) {
    const Vector3 centre = m.MultiplyPoint3x4((lo + hi) * 0.5f);
    const Vector3 half = (hi - lo) * 0.5f;
    Vector3 extent;
    // Absolute values add up each axis's reach: half sizes (2, 1, 0) turned 90 degrees about z
    // become (1, 2, 0).
    extent.x = std::fabs(m(0, 0)) * half.x + std::fabs(m(0, 1)) * half.y + std::fabs(m(0, 2)) * half.z;
    extent.y = std::fabs(m(1, 0)) * half.x + std::fabs(m(1, 1)) * half.y + std::fabs(m(1, 2)) * half.z;
    extent.z = std::fabs(m(2, 0)) * half.x + std::fabs(m(2, 1)) * half.y + std::fabs(m(2, 2)) * half.z;
    outLo = centre - extent;
    outHi = centre + extent;
}

void Frustum::NormalMatrix(const Matrix4x4& m, float out[9]) {
    const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
    const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
    const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // A determinant this close to zero zeroes the whole output instead of dividing by it.
    const float s = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Column-major inverse transpose: the cofactor matrix divided by the determinant.
    out[0] = A * s;
    out[1] = B * s;
    out[2] = C * s;
    out[3] = -(b * i - c * h) * s;
    out[4] = (a * i - c * g) * s;
    out[5] = -(a * h - b * g) * s;
    out[6] = (b * f - c * e) * s;
    out[7] = -(a * f - c * d) * s;
    out[8] = (a * e - b * d) * s;
}

}  // namespace engine
