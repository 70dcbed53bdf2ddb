#pragma once
// The view volume of a camera as six planes, for leaving out what the camera cannot see before
// anything is drawn. Made from a view-projection matrix; plain arithmetic, no graphics state, so
// culling runs (and is tested) headless.
#include <array>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class Frustum {
public:
    // The six clip planes of viewProjection (Gribb and Hartmann), normals pointing inwards.
    explicit Frustum(const Matrix4x4& viewProjection);

    // False only when the axis-aligned box lies wholly outside one plane: a box the test keeps
    // may still be out of view at a corner, never the other way round.
    bool Overlaps(const Vector3& lo, const Vector3& hi) const;

    // The axis-aligned box that holds the box lo..hi moved by m.
    static void WorldBounds(const Matrix4x4& m, const Vector3& lo, const Vector3& hi, Vector3& outLo, Vector3& outHi);
    // The inverse transpose of m's upper 3x3, column-major, which keeps normals perpendicular to
    // their surfaces under non-uniform scale; zero when the 3x3 cannot be inverted.
    static void NormalMatrix(const Matrix4x4& m, float out[9]);

private:
    struct Plane {
        float a, b, c, d;
    };
    std::array<Plane, 6> planes_{};
};

}  // namespace engine
