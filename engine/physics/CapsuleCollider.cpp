/*
 * Scales the collider's radius and full height, then makes a Bullet capsule along the chosen axis.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <btBulletCollisionCommon.h>

namespace engine {

std::unique_ptr<btCollisionShape> CapsuleCollider::Make(float radius, float height, int axis) {
    // The negated test also refuses a NaN radius.
    if (!(radius > 0)) return nullptr;
    // Bullet measures only the straight part between the two sphere centres.
    const float straight = std::max(0.0f, height - 2 * radius);
    // Radius 0.5 and height 2 leave 1; height 0.8 would give -0.2 and is clamped to 0, a sphere.
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(radius, straight);
        case 2: return std::make_unique<btCapsuleShapeZ>(radius, straight);
        default: return std::make_unique<btCapsuleShape>(radius, straight);
    }
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vector3& lossyScale) const {
    const int axis = direction == 0 || direction == 2 ? direction : 1;
    const Vector3 s(std::abs(lossyScale.x), std::abs(lossyScale.y), std::abs(lossyScale.z));
    // The larger cross scale wins, so the section stays round: direction 1 at scale (2, 3, 1)
    // doubles the radius and triples the height.
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    return Make(std::abs(radius) * across, std::abs(height) * s[axis], axis);
}

std::size_t CapsuleCollider::ShapeKey() const {
    const std::hash<float> h;
    return h(radius) ^ (h(height) << 1) ^ (std::hash<int>{}(direction) << 2);
}

}  // namespace engine
