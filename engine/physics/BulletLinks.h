#pragma once
// How the physics world and Bullet point at each other: the engine's vectors and rotations in
// Bullet's types and back, and the collider behind a Bullet shape or object. Shared by the world's
// body sync (PhysicsWorld.cpp) and its queries (PhysicsQueries.cpp); nothing else includes it.
#include <btBulletCollisionCommon.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine::bullet_links {

// Marks the Bullet object of a rigid body: its colliders are found through its child shapes.
inline constexpr int kRigidBodyObject = 1;

inline btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBullet(const btVector3& v) { return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())}; }
inline btQuaternion ToBullet(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBullet(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}

// Every shape the world makes carries its collider, so a hit on a body's compound shape
// resolves to the one collider that was touched.
inline Collider* ColliderOf(const btCollisionShape* shape) { return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr; }

inline Collider* ColliderOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape && shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const int child = info ? info->m_triangleIndex : -1;
        if (child < 0 || child >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(child);
    }
    return ColliderOf(shape);
}

}  // namespace engine::bullet_links
