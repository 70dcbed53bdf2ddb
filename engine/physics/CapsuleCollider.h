#pragma once
// A capsule: a cylinder with round ends along one of the object's axes (direction 0 x, 1 y,
// 2 z). height is the whole length, ends included; a height below twice the radius is a sphere.
// The radius grows with the larger scale across the axis, the height with the scale along it.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& lossyScale) const override;
    Vector3 ShapeCenter() const override { return center; }
    std::size_t ShapeKey() const override;

    // A capsule of the given world radius and whole height along the axis; null when the radius
    // is not positive. Shared with the character controller, whose capsule stands upright.
    static std::unique_ptr<btCollisionShape> Make(float radius, float height, int axis);
};

}  // namespace engine
