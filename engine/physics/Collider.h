#pragma once
// The base of every shape the physics world knows. A collider is in the world while it is live
// (its object active in the hierarchy and the component enabled) and takes its object's layer
// for filtering and its transform (position, rotation, scale) at every sync. The collider itself
// holds only its settings; the Bullet objects behind it belong to the PhysicsWorld, so colliders
// copy like any other component. A solid collider on an object with a Rigidbody (or below one)
// is part of that body's shape and moves with the simulation.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

class btCollisionShape;

namespace engine {

class Rigidbody;

class Collider : public Behaviour {
public:
    // A trigger is found by overlap queries but lets rays, bodies and character controllers through.
    bool isTrigger = false;

    // The shape in the object's own space, before its scale: a new shape, or null when the
    // settings make none (a box of zero size).
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vector3& lossyScale) const = 0;
    // The shape's centre in the object's local space.
    virtual Vector3 ShapeCenter() const { return Vector3::zero; }
    // Changes whenever a setting that shapes MakeShape changes, so the world remakes the shape
    // only then (the scale is compared by the world itself).
    virtual std::size_t ShapeKey() const = 0;
    // A shape that moves itself (the character capsule): it stays upright whatever its object's
    // rotation and never joins a rigid body's shape.
    virtual bool StandsAlone() const { return false; }

    // The live rigid body this collider belongs to (on its object or the nearest parent that
    // has one), or null. A trigger moves with its body but is never part of its solid shape.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
