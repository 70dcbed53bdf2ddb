#pragma once
// A sphere: centre in the object's local space and a radius that grows with the object's
// largest scale, so it stays round. Loose props and ground probes are spheres.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    Vector3 center;
    float radius = 0.5f;

    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& lossyScale) const override;
    Vector3 ShapeCenter() const override { return center; }
    std::size_t ShapeKey() const override;
};

}  // namespace engine
