#pragma once
// A body the simulation moves: the solid colliders on its object and below it are its shape.
// Each fixed step the world pushes the body by gravity, forces and contacts and writes the
// result back to the transform; moving the transform from code places the body there (velocity
// kept). A kinematic body is moved only by code and pushes dynamic bodies without being pushed.
// The Bullet body behind it belongs to the PhysicsWorld; this component holds the settings,
// the velocity and the forces waiting for the next step.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Cloneable<Rigidbody, Component> {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    // Fractions of linear and angular speed lost per second.
    float drag = 0.0f;
    float angularDrag = 0.05f;

    // Metres per second; includes velocity changes added since the last step.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    // Force (newtons, over the next step) and Acceleration act during the next step; Impulse
    // (newton seconds) and VelocityChange change the velocity at once. A kinematic body
    // ignores all of them.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    float SafeMass() const;
    Vector3 velocity_;
    Vector3 pendingAcceleration_;
    Vector3 pendingVelocityChange_;
};

}  // namespace engine
