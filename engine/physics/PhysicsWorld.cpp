#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// One world per application; the entry goes in the application's Shutdown phase, so an
// application later made at the same address starts empty.
std::unordered_map<const Application*, std::unique_ptr<PhysicsWorld>>& Worlds() {
    static std::unordered_map<const Application*, std::unique_ptr<PhysicsWorld>> worlds;
    return worlds;
}

// Bullet wants a finite ray; this is far beyond any scene of the game.
constexpr float kLongestRay = 1.0e5f;

btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBullet(const btVector3& v) { return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())}; }

Collider* ColliderOf(const btCollisionObject* object) { return static_cast<Collider*>(object->getUserPointer()); }

bool Selected(const btCollisionObject* object, int layerMask, Physics::Triggers triggers) {
    const Collider* collider = ColliderOf(object);
    if (!collider) return false;
    if (collider->isTrigger && triggers == Physics::Triggers::Ignore) return false;
    return (layerMask & (1 << collider->gameObject()->layer)) != 0;
}

struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to, int mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Selected(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, Physics::Triggers::Ignore);
    }
    int layerMask;
};

struct AnyOverlap : btCollisionWorld::ContactResultCallback {
    AnyOverlap(int mask, Physics::Triggers t) : layerMask(mask), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Selected(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet also reports near misses within its contact threshold; only touching counts.
        if (point.getDistance() <= 0) found = true;
        return 0;
    }
    int layerMask;
    Physics::Triggers triggers;
    bool found = false;
};

}  // namespace

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
    world_->setGravity(btVector3(0, -9.81f, 0));
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& [collider, body] : bodies_) Take(body);
}

PhysicsWorld* PhysicsWorld::Current() {
    Application* app = Application::Current();
    if (!app) return nullptr;
    if (PhysicsWorld* world = Find()) return world;
    PhysicsWorld* world = Worlds().emplace(app, std::make_unique<PhysicsWorld>()).first->second.get();
    app->AddSystem(FramePhase::Physics, [world] {
        world->SyncTransforms();
        world->Step(Time::fixedDeltaTime());
    });
    app->AddSystem(FramePhase::Shutdown, [app] { Worlds().erase(app); });
    return world;
}

PhysicsWorld* PhysicsWorld::Find() {
    Application* app = Application::Current();
    if (!app) return nullptr;
    auto it = Worlds().find(app);
    return it == Worlds().end() ? nullptr : it->second.get();
}

void PhysicsWorld::Add(Collider* collider) {
    if (!collider || bodies_.contains(collider)) return;
    Body& body = bodies_[collider];
    body.object = std::make_unique<btCollisionObject>();
    body.object->setUserPointer(collider);
    order_.push_back(collider);
    Sync(collider, body);
}

void PhysicsWorld::Remove(Collider* collider) {
    auto it = bodies_.find(collider);
    if (it == bodies_.end()) return;
    Take(it->second);
    bodies_.erase(it);
    order_.erase(std::find(order_.begin(), order_.end(), collider));
}

void PhysicsWorld::SyncTransforms() {
    for (Collider* collider : order_) Sync(collider, bodies_.at(collider));
    world_->updateAabbs();
}

void PhysicsWorld::Sync(Collider* collider, Body& body) {
    const Transform* t = collider->transform();
    const Vector3 scale = t->lossyScale();
    const std::size_t key = collider->ShapeKey();
    const int layer = collider->gameObject()->layer;
    if (!body.shape || scale != body.scale || key != body.shapeKey) {
        Take(body);
        body.shape = collider->MakeShape(scale);
        body.scale = scale;
        body.shapeKey = key;
        if (!body.shape) return;
        body.object->setCollisionShape(body.shape.get());
    }
    const Vector3 center = t->TransformPoint(collider->ShapeCenter());
    const Quaternion r = t->rotation();
    body.object->setWorldTransform(btTransform(btQuaternion(r.x, r.y, r.z, r.w), ToBullet(center)));
    if (!body.inWorld || layer != body.layer) {
        Take(body);
        Insert(body, layer);
    }
}

void PhysicsWorld::Insert(Body& body, int layer) {
    if (!body.shape) return;
    // Group = the object's layer; every layer may meet it. Queries filter by layer themselves.
    world_->addCollisionObject(body.object.get(), 1 << layer, -1);
    body.layer = layer;
    body.inWorld = true;
}

void PhysicsWorld::Take(Body& body) {
    if (body.inWorld) world_->removeCollisionObject(body.object.get());
    body.inWorld = false;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const {
    if (!(maxDistance > 0)) return false;
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBullet(ray.origin);
    const btVector3 to = ToBullet(ray.GetPoint(length));
    NearestRay nearest(from, to, layerMask);
    world_->rayTest(from, to, nearest);
    if (!nearest.hasHit()) return false;
    hit.point = FromBullet(nearest.m_hitPointWorld);
    hit.normal = FromBullet(nearest.m_hitNormalWorld).Normalized();
    hit.distance = static_cast<float>(nearest.m_closestHitFraction) * length;
    hit.collider = ColliderOf(nearest.m_collisionObject);
    return true;
}

bool PhysicsWorld::CheckBox(const Vector3& center, const Vector3& halfExtents, int layerMask,
                            Physics::Triggers triggers) const {
    const btVector3 half(std::abs(halfExtents.x), std::abs(halfExtents.y), std::abs(halfExtents.z));
    if (half.x() <= 0 || half.y() <= 0 || half.z() <= 0) return false;
    btBoxShape box(half);
    box.setMargin(std::min<btScalar>(box.getMargin(), std::min({half.x(), half.y(), half.z()}) * 0.5f));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    AnyOverlap overlap(layerMask, triggers);
    world_->contactTest(&probe, overlap);
    return overlap.found;
}

void PhysicsWorld::Step(float fixedDeltaTime) {
    if (fixedDeltaTime > 0) world_->stepSimulation(fixedDeltaTime, 0);
}

}  // namespace engine
