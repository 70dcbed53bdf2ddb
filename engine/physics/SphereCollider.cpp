/*
 * Builds a Bullet sphere from the radius and the largest absolute axis scale: radius 0.5 at scale
 * (1, -3, 2) gives 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <btBulletCollisionCommon.h>

namespace engine {

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vector3& lossyScale) const {
    const float scale = std::max({std::abs(lossyScale.x), std::abs(lossyScale.y), std::abs(lossyScale.z)});
    const float r = std::abs(radius) * scale;
    // Written as a negation so that NaN also yields no shape.
    if (!(r > 0)) return nullptr;
    return std::make_unique<btSphereShape>(r);
}

std::size_t SphereCollider::ShapeKey() const { return std::hash<float>{}(radius); }

}  // namespace engine
