/*
 * Enters and leaves the physics world as the component turns on and off, and looks up the live
 * body a collider belongs to.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    if (!gameObject()) return nullptr;
    Rigidbody* body = GetComponentInParent<Rigidbody>();
    return body && body->IsLive() && !body->IsDestroyed() ? body : nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(this);
}

void Collider::OnDisable() {
    // Find makes no world, so a collider disabled after the world has gone does nothing.
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Remove(this);
}

}  // namespace engine
