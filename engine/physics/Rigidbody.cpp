/*
 * Gathers pushes on a body in two sums, one of accelerations and one of velocity changes, kept
 * apart from the stored velocity. Enabling and disabling the component adds the body to the
 * physics world and takes it out.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// A massless body would be static to Bullet and divide by zero here.
float Rigidbody::SafeMass() const { return std::max(mass, 1.0e-7f); }

Vector3 Rigidbody::velocity() const { return velocity_ + pendingVelocityChange_; }

void Rigidbody::SetVelocity(const Vector3& value) {
    velocity_ = value;
    // Without this, velocity() would add earlier impulses to the new value.
    pendingVelocityChange_ = Vector3::zero;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        // With mass 2, a Force of 10 adds 5 to the pending acceleration.
        case ForceMode::Force: pendingAcceleration_ += force / SafeMass(); break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: pendingVelocityChange_ += force / SafeMass(); break;
        case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Remove(this);
}

}  // namespace engine
