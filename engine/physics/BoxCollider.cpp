#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <btBulletCollisionCommon.h>

namespace engine {

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& lossyScale) const {
    const btVector3 half(std::abs(size.x * lossyScale.x) * 0.5f, std::abs(size.y * lossyScale.y) * 0.5f,
                         std::abs(size.z * lossyScale.z) * 0.5f);
    const btScalar thinnest = std::min({half.x(), half.y(), half.z()});
    if (thinnest <= 0) return nullptr;
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet keeps a margin inside the box; a thin floor would otherwise turn inside out.
    box->setMargin(std::min<btScalar>(box->getMargin(), thinnest * 0.5f));
    return box;
}

std::size_t BoxCollider::ShapeKey() const {
    const std::hash<float> h;
    return h(size.x) ^ (h(size.y) << 1) ^ (h(size.z) << 2);
}

}  // namespace engine
