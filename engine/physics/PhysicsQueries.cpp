// The physics world's queries (rays, overlaps, the character controller's sweeps), apart from
// keeping the world in step with the scene (PhysicsWorld.cpp): Bullet's result callbacks decide
// which collider counts, and each query turns the nearest one into the engine's hit.
#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletLinks.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using bullet_links::ColliderOf;
using bullet_links::FromBullet;
using bullet_links::ToBullet;
using bullet_links::kRigidBodyObject;

namespace {

// Bullet wants a finite ray; this is far beyond any scene of the game.
constexpr float kLongestRay = 1.0e5f;

// Decides from the trigger setting and layer mask whether a collider counts. Layer 2 against a
// mask of ~(1 << 2) gives 0, so it is refused.
bool Selected(const Collider* collider, int layerMask, Physics::Triggers triggers) {
    // Null means no collider stands behind the shape. A body without parts carries a placeholder
    // sphere that PhysicsWorld links to no collider.
    if (!collider) return false;
    if (collider->isTrigger && triggers == Physics::Triggers::Ignore) return false;
    return (layerMask & (1 << collider->gameObject()->layer)) != 0;
}

// The broadphase only knows objects: a rigid body may hold colliders of several kinds, so it
// always passes here and each of its parts is judged when it is hit.
bool MaySelect(const btBroadphaseProxy* proxy, int layerMask, Physics::Triggers triggers) {
    // Bullet keeps the collision object in the proxy's client pointer. Anything not marked as a
    // rigid body holds a single collider's shape, so it can be judged in full here.
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == kRigidBodyObject) return true;
    return Selected(ColliderOf(object->getCollisionShape()), layerMask, triggers);
}

// Colliders on the controller's own object and below it never block it.
bool Blocks(const Collider* collider, const Transform* self) {
    // A null self excludes nothing, so any solid collider then blocks.
    return collider && !collider->isTrigger && !(self && collider->transform()->IsChildOf(self));
}

// Keeps the collider that goes with Bullet's closest hit, because the base callback remembers the
// object and not which part of a compound was struck.
struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to, int mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    // This override replaces Bullet's own group and mask test, so the layer mask alone selects.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MaySelect(proxy, layerMask, Physics::Triggers::Ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* found = ColliderOf(result.m_collisionObject, result.m_localShapeInfo);
        // Returning the unchanged fraction leaves the search range as it was, so the ray carries
        // on through a refused collider to whatever lies behind it.
        if (!Selected(found, layerMask, Physics::Triggers::Ignore)) return m_closestHitFraction;
        // Bullet reports a hit here when it is nearer than the closest so far, so overwriting the
        // collider keeps it paired with the point and normal the base stores next.
        collider = found;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int layerMask;
    Collider* collider = nullptr;
};

// The collider of the side of a contact that is not the probe.
Collider* OtherSide(const btCollisionObject* probe, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    // Parts of a compound share one collision object, so the object tells the two sides apart,
    // while the wrapper's shape is the child that was touched.
    const btCollisionObjectWrapper* other = a->getCollisionObject() == probe ? b : a;
    return ColliderOf(other->getCollisionShape());
}

struct AnyOverlap : btCollisionWorld::ContactResultCallback {
    AnyOverlap(const btCollisionObject* p, int mask, Physics::Triggers t) : probe(p), layerMask(mask), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return MaySelect(proxy, layerMask, triggers); }
    // Bullet ignores the value returned from a contact callback, so returning 0 neither stops the
    // test nor narrows it.
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (!Selected(OtherSide(probe, a, b), layerMask, triggers)) return 0;
        // Bullet also reports near misses within its contact threshold; only touching counts.
        if (point.getDistance() <= 0) found = true;
        return 0;
    }
    const btCollisionObject* probe;
    int layerMask;
    Physics::Triggers triggers;
    bool found = false;
};

// Tests a temporary, unrotated object that never joins the world. The shape is borrowed and must
// outlive the call.
bool Overlaps(const btCollisionWorld& world, btCollisionShape& shape, const Vector3& center, int layerMask,
              Physics::Triggers triggers) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    AnyOverlap overlap(&probe, layerMask, triggers);
    // Bullet declares contactTest non-const, and the world arrives here as a const reference.
    const_cast<btCollisionWorld&>(world).contactTest(&probe, overlap);
    return overlap.found;
}

// Finds the first solid collider that faces a moving shape, leaving out the controller's own. No
// layer mask applies.
struct SolidSweep : btCollisionWorld::ClosestConvexResultCallback {
    // The two ends must differ, since normalizing a zero-length path has no meaningful result;
    // SweepCapsule returns early when they are equal.
    SolidSweep(const btVector3& from, const btVector3& to, const Transform* s)
        : ClosestConvexResultCallback(from, to), self(s), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kRigidBodyObject) return true;
        return Blocks(ColliderOf(object->getCollisionShape()), self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        Collider* found = ColliderOf(result.m_hitCollisionObject, result.m_localShapeInfo);
        if (!Blocks(found, self)) return m_closestHitFraction;
        // The facing test needs a world-space normal. The result itself is passed on unconverted
        // because the base callback does its own conversion.
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // A surface the capsule is leaving or gliding along does not stop it.
        if (normal.dot(direction) >= -1e-4f) return m_closestHitFraction;
        collider = found;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const Transform* self;
    btVector3 direction;
    Collider* collider = nullptr;
};

// The ray counterpart of SolidSweep, with the same blocking rule but no test of which way the
// surface faces.
struct SolidRayResult : btCollisionWorld::ClosestRayResultCallback {
    SolidRayResult(const btVector3& from, const btVector3& to, const Transform* s) : ClosestRayResultCallback(from, to), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kRigidBodyObject) return true;
        return Blocks(ColliderOf(object->getCollisionShape()), self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* found = ColliderOf(result.m_collisionObject, result.m_localShapeInfo);
        if (!Blocks(found, self)) return m_closestHitFraction;
        collider = found;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const Transform* self;
    Collider* collider = nullptr;
};

// Gathers from all contact points one vector that moves the probe out of the solid colliders it
// overlaps.
struct Penetrations : btCollisionWorld::ContactResultCallback {
    Penetrations(const btCollisionObject* p, const Transform* s) : probe(p), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == probe) return false;
        if (object->getUserIndex() == kRigidBodyObject) return true;
        return Blocks(ColliderOf(object->getCollisionShape()), self);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (!Blocks(OtherSide(probe, a, b), self)) return 0;
        // Bullet gives overlap as a negative distance, so -0.02 becomes a depth of 0.02; touching
        // or near misses push nothing.
        const float depth = -static_cast<float>(point.getDistance());
        if (depth <= 0) return 0;
        // The normal on B points towards A; the probe moves along it when it is A.
        Vector3 away = FromBullet(point.m_normalWorldOnB);
        if (a->getCollisionObject() != probe) away = -away;
        // Several points of one flat contact push the same way: only the depth not yet covered
        // along that direction is added.
        const float covered = Vector3::Dot(push, away);
        if (covered < depth) push += away * (depth - covered);
        return 0;
    }
    const btCollisionObject* probe;
    const Transform* self;
    Vector3 push;
};

}  // namespace

// Works on the poses of the last sync and does not sync by itself. The hit is written only on
// success.
bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const {
    // Written as a negation so that NaN is refused along with zero and negative distances.
    if (!(maxDistance > 0)) return false;
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBullet(ray.origin);
    const btVector3 to = ToBullet(ray.GetPoint(length));
    NearestRay nearest(from, to, layerMask);
    world_->rayTest(from, to, nearest);
    if (!nearest.hasHit() || !nearest.collider) return false;
    hit.point = FromBullet(nearest.m_hitPointWorld);
    hit.normal = FromBullet(nearest.m_hitNormalWorld).Normalized();
    // The fraction is of the clipped length, not of maxDistance, which may be infinite: 0.25 of a
    // length of 8 is 2.
    hit.distance = static_cast<float>(nearest.m_closestHitFraction) * length;
    hit.collider = nearest.collider;
    return true;
}

bool PhysicsWorld::CheckBox(const Vector3& center, const Vector3& halfExtents, int layerMask,
                            Physics::Triggers triggers) const {
    // Negative extents count as their absolute values, while a zero on any axis makes the whole
    // check false.
    const btVector3 half(std::abs(halfExtents.x), std::abs(halfExtents.y), std::abs(halfExtents.z));
    if (half.x() <= 0 || half.y() <= 0 || half.z() <= 0) return false;
    btBoxShape box(half);
    // Bullet takes the margin out of the box's extents, so it must stay below the thinnest one.
    // Half extents of 1, 0.02 and 1 cap it at 0.01.
    box.setMargin(std::min<btScalar>(box.getMargin(), std::min({half.x(), half.y(), half.z()}) * 0.5f));
    return Overlaps(*world_, box, center, layerMask, triggers);
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, int layerMask, Physics::Triggers triggers) const {
    if (!(radius > 0)) return false;
    btSphereShape sphere(radius);
    return Overlaps(*world_, sphere, center, layerMask, triggers);
}

// Slides an unrotated capsule between two centres and reports the first blocking surface. On
// false, whether from no movement, no shape or no hit, the hit is left untouched.
bool PhysicsWorld::SweepCapsule(float radius, float height, const Vector3& from, const Vector3& to,
                                const Transform* self, SweepHit& hit) const {
    if (from == to) return false;
    const auto shape = CapsuleCollider::Make(radius, height, 1);
    if (!shape) return false;
    const btVector3 start = ToBullet(from);
    const btVector3 end = ToBullet(to);
    SolidSweep sweep(start, end, self);
    // The cast is unchecked, so CapsuleCollider::Make must return a convex shape. The final 0
    // allows no penetration.
    world_->convexSweepTest(static_cast<const btConvexShape*>(shape.get()), btTransform(btQuaternion::getIdentity(), start),
                            btTransform(btQuaternion::getIdentity(), end), sweep, 0);
    if (!sweep.hasHit() || !sweep.collider) return false;
    hit.collider = sweep.collider;
    hit.point = FromBullet(sweep.m_hitPointWorld);
    hit.normal = FromBullet(sweep.m_hitNormalWorld).Normalized();
    // A share of the path from 0 to 1, not a distance: 0.5 on a path 2 long is 1 from the start.
    hit.fraction = static_cast<float>(sweep.m_closestHitFraction);
    return true;
}

// Casts a line by the controller's blocking rule, so triggers and the controller's own colliders
// let it through. Fills the hit as SweepCapsule does.
bool PhysicsWorld::SolidRay(const Vector3& from, const Vector3& to, const Transform* self, SweepHit& hit) const {
    if (from == to) return false;
    SolidRayResult nearest(ToBullet(from), ToBullet(to), self);
    world_->rayTest(ToBullet(from), ToBullet(to), nearest);
    if (!nearest.hasHit() || !nearest.collider) return false;
    hit.collider = nearest.collider;
    hit.point = FromBullet(nearest.m_hitPointWorld);
    hit.normal = FromBullet(nearest.m_hitNormalWorld).Normalized();
    hit.fraction = static_cast<float>(nearest.m_closestHitFraction);
    return true;
}

// Returns the offset to add to the centre to leave the current overlaps, or zero when there are
// none or no shape can be made. The new place is not tested, so the offset may lead into another
// collider.
Vector3 PhysicsWorld::Depenetration(float radius, float height, const Vector3& center, const Transform* self) const {
    const auto shape = CapsuleCollider::Make(radius, height, 1);
    if (!shape) return Vector3::zero;
    btCollisionObject probe;
    probe.setCollisionShape(shape.get());
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    Penetrations penetrations(&probe, self);
    world_->contactTest(&probe, penetrations);
    return penetrations.push;
}

}  // namespace engine
