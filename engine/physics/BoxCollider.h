#pragma once
// An oriented box: centre and size in the object's local space, scaled and turned with the
// object. The rooms' floors and walls and every blocking prop are boxes.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    Vector3 center;
    Vector3 size = Vector3::one;

    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& lossyScale) const override;
    Vector3 ShapeCenter() const override { return center; }
    std::size_t ShapeKey() const override;
};

}  // namespace engine
