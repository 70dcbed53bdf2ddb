/*
 * Passes each query to the running application's world, after syncing it so that answers match the
 * scene's present transforms. With no application or no world yet the answer is false; Find makes
 * nothing, so a query never brings a world into being.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    PhysicsWorld* world = PhysicsWorld::Find();
    if (!world) return false;
    world->SyncTransforms();
    return world->Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, int layerMask, Triggers triggers) {
    PhysicsWorld* world = PhysicsWorld::Find();
    if (!world) return false;
    world->SyncTransforms();
    return world->CheckBox(center, halfExtents, layerMask, triggers);
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, Triggers triggers) {
    PhysicsWorld* world = PhysicsWorld::Find();
    if (!world) return false;
    world->SyncTransforms();
    return world->CheckSphere(center, radius, layerMask, triggers);
}

}  // namespace engine
