/*
 * Checks the 4x4 matrix against results worked out by other means: scale, rotation and translation
 * done by hand through Quaternion and Vector3, products that must give the identity, and points
 * whose projected place is known. The same table of transforms feeds the multiply, inverse and
 * decompose tests, so a new row there is tried in all three. The camera tests share a fixture that
 * chains world to view to normalised device coordinates, with view space looking down -z.
 */
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

namespace {

// The tolerance bounds the length of the difference, not each component. The comparison is strict,
// so a NaN distance fails it, and so would a tolerance of 0 even for equal vectors.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_LT(Vector3::Distance(actual, expected), tolerance) << actual << " vs " << expected;
}

void ExpectNearIdentity(const Matrix4x4& m, float tolerance) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(m(row, col), row == col ? 1.0f : 0.0f, tolerance) << m;
}

struct TrsCase {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// The rows cover a general transform, one pitched by exactly 90 degrees with a far translation,
// and one that mirrors z. The angles are degrees, as Quaternion::Euler takes them.
const TrsCase kTrsCases[] = {
    {{1, 2, 3}, {10, 20, 30}, {2, 3, 4}},
    {{-5, 0.5f, 100}, {90, 0, 45}, {1, 1, 1}},
    {{0, 0, 0}, {-30, 200, 10}, {0.5f, 2, -1}},
};

TEST(Matrix4x4Test, StorageIsColumnMajor) {
    Matrix4x4 t = Matrix4x4::Translate(Vector3(7, 8, 9));
    // The flat index is column * 4 + row, so the translation in column 3 starts at 12, while
    // operator() takes the row first: t(0, 3) is the same element as m[12].
    EXPECT_EQ(t.m[12], 7.0f);
    EXPECT_EQ(t.m[13], 8.0f);
    EXPECT_EQ(t.m[14], 9.0f);
    EXPECT_EQ(t(0, 3), 7.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(7, 8, 9, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 7));
    Matrix4x4 m = Matrix4x4::identity;
    // Column 1 becomes (1, 2, 3, 4), so its row 2 holds 3; the transpose moves that value to row
    // 1, column 2.
    m.SetColumn(1, Vector4(1, 2, 3, 4));
    EXPECT_EQ(m(2, 1), 3.0f);
    EXPECT_EQ(m.Transpose()(1, 2), 3.0f);
    // A default-constructed matrix is singular, not the identity.
    EXPECT_EQ(Matrix4x4().Determinant(), 0.0f);
}

TEST(Matrix4x4Test, TrsMultiplyPointScalesRotatesThenTranslates) {
    for (const TrsCase& c : kTrsCases) {
        Quaternion rotation = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.position, rotation, c.scale);
        for (const Vector3& p : {Vector3(1, 0, 0), Vector3(0.5f, -2, 3), Vector3(-4, 4, 0.25f)}) {
            // The reference result never touches a matrix: scale per axis, then rotate, then add
            // the position.
            Vector3 byHand = rotation * Vector3::Scale(p, c.scale) + c.position;
            ExpectNear(m.MultiplyPoint(p), byHand);
            // In an affine matrix the bottom row gives w = 1, so the variant that skips the last
            // row must agree with MultiplyPoint.
            ExpectNear(m.MultiplyPoint3x4(p), byHand);
            // A vector is a direction and must ignore the translation.
            ExpectNear(m.MultiplyVector(p), rotation * Vector3::Scale(p, c.scale));
        }
        EXPECT_EQ(m.GetPosition(), c.position);
        // A rotation has determinant 1 and a translation adds nothing, so only the scale remains:
        // 2 * 3 * 4 = 24 in the first row and 0.5 * 2 * -1 = -1 in the mirrored one.
        EXPECT_NEAR(m.Determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f);
    }
}

TEST(Matrix4x4Test, InverseUndoesTheTransform) {
    for (const TrsCase& c : kTrsCases) {
        Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
        Matrix4x4 inverse = m.Inverse();
        ExpectNearIdentity(inverse * m, 1e-5f);
        ExpectNearIdentity(m * inverse, 1e-4f);
        ExpectNear(inverse.MultiplyPoint(m.MultiplyPoint(Vector3(3, -1, 2))), Vector3(3, -1, 2));
    }
    Matrix4x4 projection = Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000);
    ExpectNearIdentity(projection.Inverse() * projection, 1e-4f);
    // A dense matrix exercises every cofactor, which affine and projection matrices do not.
    Matrix4x4 dense(Vector4(2, 1, 0, 3), Vector4(1, 3, 1, -1), Vector4(0, 1, 4, 1), Vector4(1, -2, 2, 5));
    ExpectNearIdentity(dense.Inverse() * dense, 1e-5f);
    ExpectNearIdentity(dense * dense.Inverse(), 1e-5f);
    EXPECT_NEAR(dense.Inverse().Determinant() * dense.Determinant(), 1.0f, 1e-5f);
    // Flattening y makes the determinant 0. No inverse exists, and the agreed answer is the zero
    // matrix, exactly, rather than infinities or NaN.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).Inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4Test, CompositionAppliesTheRightOperandFirst) {
    Matrix4x4 move = Matrix4x4::Translate(Vector3(10, 0, 0));
    Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // Turning first takes forward to (1, 0, 0), which the move shifts to (11, 0, 0). In the other
    // order the point is moved to (10, 0, 1) first and the yaw then swings it to (1, 0, -10).
    ExpectNear((move * turn).MultiplyPoint(Vector3::forward), Vector3(11, 0, 0));
    ExpectNear((turn * move).MultiplyPoint(Vector3::forward), Vector3(1, 0, -10));
    Vector4 v = (move * turn) * Vector4(0, 0, 1, 1);
    ExpectNear(v.ToVector3(), Vector3(11, 0, 0));
}

TEST(Matrix4x4Test, DecomposesTrs) {
    for (const TrsCase& c : kTrsCases) {
        if (c.scale.x < 0 || c.scale.y < 0 || c.scale.z < 0) continue;  // mirroring is not a rotation
        Quaternion rotation = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.position, rotation, c.scale);
        ExpectNear(m.GetLossyScale(), c.scale);
        // The angle between the two rotations is in degrees and does not depend on the sign the
        // quaternion comes back with.
        EXPECT_LT(Quaternion::Angle(m.GetRotation(), rotation), 1e-2f);
    }
}

// The camera sits at (2, 1, -10) looking towards +z (its own forward in the left-handed world).
class CameraProjection : public testing::Test {
protected:
    // The members initialise in declaration order, and each one uses those above it: eye before
    // view, and view and projection before their product.
    Vector3 eye{2, 1, -10};
    Matrix4x4 view = Matrix4x4::LookAt(eye, eye + Vector3::forward);
    Matrix4x4 projection = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 100);
    Matrix4x4 viewProjection = projection * view;

    // MultiplyPoint divides by the resulting w, which is what turns clip coordinates into
    // normalised ones.
    Vector3 ToNdc(const Vector3& world) const { return viewProjection.MultiplyPoint(world); }
};

TEST_F(CameraProjection, ViewTurnsCameraForwardIntoMinusZ) {
    ExpectNear(view.MultiplyPoint(eye), Vector3::zero);
    ExpectNear(view.MultiplyPoint(eye + Vector3(0, 0, 5)), Vector3(0, 0, -5));
    ExpectNear(view.MultiplyPoint(eye + Vector3::right), Vector3::right);
    ExpectNear(view.MultiplyPoint(eye + Vector3::up), Vector3::up);
    // CameraView from the camera object's transform gives the same matrix.
    Matrix4x4 fromTransform = Matrix4x4::CameraView(eye, Quaternion::identity);
    ExpectNear(fromTransform.MultiplyPoint(Vector3(4, 5, 6)), view.MultiplyPoint(Vector3(4, 5, 6)));
}

TEST_F(CameraProjection, PointsInFrontLandInsideNdc) {
    // The last two points sit just inside the near plane at 0.3 and the far plane at 100, where a
    // depth error would show first.
    const Vector3 inside[] = {eye + Vector3(0, 0, 5), eye + Vector3(1, -1, 10), eye + Vector3(0, 0, 0.31f),
                              eye + Vector3(0, 0, 99)};
    for (const Vector3& p : inside) {
        Vector3 ndc = ToNdc(p);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(ndc[i], -1.0f) << p << " -> " << ndc;
            EXPECT_LE(ndc[i], 1.0f) << p << " -> " << ndc;
        }
    }
    // Depth runs from -1 on the near plane to 1 on the far plane, not from 0 to 1.
    EXPECT_NEAR(ToNdc(eye + Vector3(0, 0, 0.3f)).z, -1.0f, 1e-4f);
    EXPECT_NEAR(ToNdc(eye + Vector3(0, 0, 100)).z, 1.0f, 1e-4f);
    // Further away means deeper; right stays right and up stays up on screen.
    EXPECT_LT(ToNdc(eye + Vector3(0, 0, 5)).z, ToNdc(eye + Vector3(0, 0, 50)).z);
    EXPECT_GT(ToNdc(eye + Vector3(1, 0, 5)).x, 0.0f);
    EXPECT_GT(ToNdc(eye + Vector3(0, 1, 5)).y, 0.0f);
    // The top edge of the 60 degree view at distance d is d * tan(30 degrees) above the axis.
    float top = 10.0f * std::tan(30.0f * engine::Mathf::Deg2Rad);
    EXPECT_NEAR(ToNdc(eye + Vector3(0, top, 10)).y, 1.0f, 1e-4f);
    // Behind the camera the clip w is negative, which is how clipping rejects it.
    EXPECT_LT((viewProjection * Vector4(eye + Vector3(0, 0, -5), 1)).w, 0.0f);
}

TEST_F(CameraProjection, TurnedCameraSeesWhatItFaces) {
    Matrix4x4 turned = Matrix4x4::LookAt(Vector3::zero, Vector3(10, 0, 0));
    ExpectNear(turned.MultiplyPoint(Vector3(10, 0, 0)), Vector3(0, 0, -10));
    // World up would be parallel to this line of sight and could not fix the roll, so forward is
    // passed as the up direction.
    Matrix4x4 down = Matrix4x4::LookAt(Vector3(0, 10, 0), Vector3::zero, Vector3::forward);
    ExpectNear(down.MultiplyPoint(Vector3::zero), Vector3(0, 0, -10));
    Vector3 ndc = (projection * down).MultiplyPoint(Vector3(0, 0, 1));
    EXPECT_GT(ndc.y, 0.0f);  // world forward is screen up when looking down with up = forward
}

TEST(Matrix4x4Test, OrthoMapsTheBoxOntoNdc) {
    Matrix4x4 ortho = Matrix4x4::Ortho(-4, 4, -3, 3, 0.5f, 50);
    // The near and far arguments are distances, while the points are in view space, so the near
    // plane lies at z = -0.5. The middle depth is (0.5 + 50) / 2 = 25.25, and since the mapping is
    // linear it lands on 0.
    ExpectNear(ortho.MultiplyPoint(Vector3(-4, -3, -0.5f)), Vector3(-1, -1, -1));
    ExpectNear(ortho.MultiplyPoint(Vector3(4, 3, -50)), Vector3(1, 1, 1));
    ExpectNear(ortho.MultiplyPoint(Vector3(0, 0, -25.25f)), Vector3(0, 0, 0));
}

}  // namespace
