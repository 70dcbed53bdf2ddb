#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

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
constexpr float kGravity = -9.81f;
// Marks the Bullet object of a rigid body: its colliders are found through its child shapes.
constexpr int kRigidBodyObject = 1;

btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBullet(const btVector3& v) { return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())}; }
btQuaternion ToBullet(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBullet(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}

// Every shape the world makes carries its collider, so a hit on a body's compound shape
// resolves to the one collider that was touched.
Collider* ColliderOf(const btCollisionShape* shape) { return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr; }

Collider* ColliderOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape && shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const int child = info ? info->m_triangleIndex : -1;
        if (child < 0 || child >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(child);
    }
    return ColliderOf(shape);
}

bool Selected(const Collider* collider, int layerMask, Physics::Triggers triggers) {
    if (!collider) return false;
    if (collider->isTrigger && triggers == Physics::Triggers::Ignore) return false;
    return (layerMask & (1 << collider->gameObject()->layer)) != 0;
}

// The broadphase only knows objects: a rigid body may hold colliders of several kinds, so it
// always passes here and each of its parts is judged when it is hit.
bool MaySelect(const btBroadphaseProxy* proxy, int layerMask, Physics::Triggers triggers) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == kRigidBodyObject) return true;
    return Selected(ColliderOf(object->getCollisionShape()), layerMask, triggers);
}

// Colliders on the controller's own object and below it never block it.
bool Blocks(const Collider* collider, const Transform* self) {
    return collider && !collider->isTrigger && !(self && collider->transform()->IsChildOf(self));
}

struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to, int mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MaySelect(proxy, layerMask, Physics::Triggers::Ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* found = ColliderOf(result.m_collisionObject, result.m_localShapeInfo);
        if (!Selected(found, layerMask, Physics::Triggers::Ignore)) return m_closestHitFraction;
        collider = found;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int layerMask;
    Collider* collider = nullptr;
};

// The collider of the side of a contact that is not the probe.
Collider* OtherSide(const btCollisionObject* probe, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    const btCollisionObjectWrapper* other = a->getCollisionObject() == probe ? b : a;
    return ColliderOf(other->getCollisionShape());
}

struct AnyOverlap : btCollisionWorld::ContactResultCallback {
    AnyOverlap(const btCollisionObject* p, int mask, Physics::Triggers t) : probe(p), layerMask(mask), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return MaySelect(proxy, layerMask, triggers); }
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

bool Overlaps(const btCollisionWorld& world, btCollisionShape& shape, const Vector3& center, int layerMask,
              Physics::Triggers triggers) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    AnyOverlap overlap(&probe, layerMask, triggers);
    const_cast<btCollisionWorld&>(world).contactTest(&probe, overlap);
    return overlap.found;
}

struct SolidSweep : btCollisionWorld::ClosestConvexResultCallback {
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

// Bullet's default pools hold 4,096 contact manifolds and as many collision algorithms (4.4 MB,
// allocated up front); a house has a few dozen colliders touching at once. Past the pools
// Bullet takes memory from the heap, so a busier scene still works.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>(SmallPools())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
    world_->setGravity(btVector3(0, kGravity, 0));
    // Only what moved gets a new bounding box: Sync updates the colliders it moved, the step
    // updates the bodies that are awake.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& [rigidbody, dynamic] : dynamics_) Take(dynamic);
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
    order_.push_back({collider, &body});
    Sync(collider, body);
}

void PhysicsWorld::Remove(Collider* collider) {
    auto it = bodies_.find(collider);
    if (it == bodies_.end()) return;
    Detach(it->second);
    Take(it->second);
    bodies_.erase(it);
    std::erase_if(order_, [&](const auto& entry) { return entry.first == collider; });
}

void PhysicsWorld::Add(Rigidbody* rigidbody) {
    if (!rigidbody || dynamics_.contains(rigidbody)) return;
    Dynamic& dynamic = dynamics_[rigidbody];
    dynamic.compound = std::make_unique<btCompoundShape>(false);
    dynamic.placeholder = std::make_unique<btSphereShape>(0.01f);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, dynamic.placeholder.get(), btVector3(1, 1, 1));
    dynamic.body = std::make_unique<btRigidBody>(info);
    dynamic.body->setUserIndex(kRigidBodyObject);
    SetShape(dynamic);
    bodyOrder_.push_back(rigidbody);
    bodyObjects_.emplace(rigidbody->gameObject(), rigidbody);
}

void PhysicsWorld::Remove(Rigidbody* rigidbody) {
    auto it = dynamics_.find(rigidbody);
    if (it == dynamics_.end()) return;
    Take(it->second);
    // Its colliders stand on their own again from the next sync.
    for (auto& [collider, body] : bodies_)
        if (body.owner == rigidbody) body.owner = nullptr;
    dynamics_.erase(it);
    bodyOrder_.erase(std::find(bodyOrder_.begin(), bodyOrder_.end(), rigidbody));
    bodyObjects_.clear();
    for (Rigidbody* other : bodyOrder_) bodyObjects_.emplace(other->gameObject(), other);
}

void PhysicsWorld::SyncTransforms() {
    for (auto& [rigidbody, dynamic] : dynamics_) dynamic.wanted.clear();
    for (auto& [collider, body] : order_) Sync(collider, *body);
    for (Rigidbody* rigidbody : bodyOrder_) Sync(rigidbody, dynamics_.at(rigidbody));
}

void PhysicsWorld::SyncCollider(Collider* collider) {
    auto it = bodies_.find(collider);
    if (it == bodies_.end()) return;
    Sync(collider, it->second);
}

Rigidbody* PhysicsWorld::OwnerOf(const Collider* collider) const {
    if (dynamics_.empty() || collider->isTrigger || collider->StandsAlone()) return nullptr;
    // The nearest object up the hierarchy that carries a live body; a lookup per level, so
    // colliders far from any body cost little.
    for (const Transform* t = collider->transform(); t; t = t->parent()) {
        auto it = bodyObjects_.find(t->gameObject());
        if (it != bodyObjects_.end()) return it->second;
    }
    return nullptr;
}

void PhysicsWorld::Sync(Collider* collider, Body& body) {
    const Transform* t = collider->transform();
    const Vector3 scale = t->lossyScale();
    const std::size_t key = collider->ShapeKey();
    const int layer = collider->gameObject()->layer;
    if (!body.shape || scale != body.scale || key != body.shapeKey) {
        Detach(body);
        Take(body);
        body.shape = collider->MakeShape(scale);
        body.scale = scale;
        body.shapeKey = key;
        if (!body.shape) return;
        body.shape->setUserPointer(collider);
        body.object->setCollisionShape(body.shape.get());
    }
    const Vector3 center = t->TransformPoint(collider->ShapeCenter());
    const Quaternion r = collider->StandsAlone() ? Quaternion::identity : t->rotation();

    Rigidbody* rigidbody = OwnerOf(collider);
    auto dynamic = rigidbody ? dynamics_.find(rigidbody) : dynamics_.end();
    if (dynamic != dynamics_.end()) {
        // Part of the body's shape: placed in the body's frame, out of the world on its own.
        Take(body);
        body.owner = rigidbody;
        const Transform* frame = rigidbody->transform();
        if (frame == t) {
            // On the body's own object the placement is exact, whatever the body's pose.
            dynamic->second.wanted.push_back({body.shape.get(), Vector3::Scale(collider->ShapeCenter(), scale), Quaternion::identity});
            return;
        }
        const Quaternion toFrame = Quaternion::Inverse(frame->rotation());
        dynamic->second.wanted.push_back({body.shape.get(), toFrame * (center - frame->position()), toFrame * r});
        return;
    }
    Detach(body);
    const btTransform pose(ToBullet(r), ToBullet(center));
    const bool moved = !(pose == body.object->getWorldTransform());
    body.object->setWorldTransform(pose);
    int flags = body.object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.object->setCollisionFlags(flags);
    if (!body.inWorld || layer != body.layer) {
        Take(body);
        Insert(body, layer);
    } else if (moved) {
        world_->updateSingleAabb(body.object.get());
    }
}

void PhysicsWorld::Sync(Rigidbody* rigidbody, Dynamic& dynamic) {
    btRigidBody& body = *dynamic.body;
    const bool reshaped = !SameParts(dynamic.wanted, dynamic.held);
    const bool kinematic = rigidbody->isKinematic;
    const float mass = rigidbody->SafeMass();
    const int layer = rigidbody->gameObject()->layer;
    if (reshaped || kinematic != dynamic.kinematic || layer != dynamic.layer || rigidbody->useGravity != dynamic.gravity)
        Take(dynamic);  // Bullet takes a new shape, kind or filter only on the way in
    if (reshaped) {
        while (dynamic.compound->getNumChildShapes() > 0)
            dynamic.compound->removeChildShapeByIndex(dynamic.compound->getNumChildShapes() - 1);
        for (const Part& part : dynamic.wanted)
            dynamic.compound->addChildShape(btTransform(ToBullet(part.rotation), ToBullet(part.position)),
                                            const_cast<btCollisionShape*>(part.shape));
        dynamic.held = dynamic.wanted;
        SetShape(dynamic);
    }
    if (reshaped || kinematic != dynamic.kinematic || mass != dynamic.mass) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(kinematic ? 0 : mass, inertia);
        body.updateInertiaTensor();
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        dynamic.kinematic = kinematic;
        dynamic.mass = mass;
    }
    body.setDamping(std::clamp(rigidbody->drag, 0.0f, 1.0f), std::clamp(rigidbody->angularDrag, 0.0f, 1.0f));

    const Transform* t = rigidbody->transform();
    const Vector3 position = t->position();
    const Quaternion rotation = t->rotation();
    // Code that moved a dynamic body's transform places the body there; otherwise the body
    // keeps the pose Bullet gave it, which the transform already shows.
    if (kinematic || !dynamic.written || position != dynamic.writtenPosition || rotation != dynamic.writtenRotation) {
        const btTransform pose(ToBullet(rotation), ToBullet(position));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        dynamic.writtenPosition = position;
        dynamic.writtenRotation = rotation;
        dynamic.written = !kinematic;
        if (!kinematic) body.activate(true);
        if (dynamic.inWorld) world_->updateSingleAabb(&body);
    }
    if (!kinematic) {
        const Vector3 change = rigidbody->pendingVelocityChange_;
        const Vector3 acceleration = rigidbody->pendingAcceleration_;
        rigidbody->velocity_ += change;
        rigidbody->pendingVelocityChange_ = Vector3::zero;
        rigidbody->pendingAcceleration_ = Vector3::zero;
        if (ToBullet(rigidbody->velocity_) != body.getLinearVelocity()) {
            body.setLinearVelocity(ToBullet(rigidbody->velocity_));
            body.activate(true);
        }
        if (acceleration != Vector3::zero) {
            body.applyCentralForce(ToBullet(acceleration * mass));
            body.activate(true);
        }
    }
    if (!dynamic.inWorld) {
        world_->addRigidBody(&body, 1 << layer, -1);
        dynamic.inWorld = true;
        dynamic.layer = layer;
        dynamic.gravity = rigidbody->useGravity;
    }
    // Bullet hands the world's gravity to a body as it joins; a body without gravity drops it.
    if (!rigidbody->useGravity || kinematic) {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    } else {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, kGravity, 0));
    }
}

bool PhysicsWorld::SameParts(const std::vector<Part>& a, const std::vector<Part>& b) {
    constexpr float kPlacementTolerance = 1.0e-5f;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].shape != b[i].shape) return false;
        if ((a[i].position - b[i].position).SqrMagnitude() > kPlacementTolerance * kPlacementTolerance) return false;
        if (std::abs(Quaternion::Dot(a[i].rotation, b[i].rotation)) < 1 - kPlacementTolerance) return false;
    }
    return true;
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* rigidbody : bodyOrder_) {
        Dynamic& dynamic = dynamics_.at(rigidbody);
        if (dynamic.kinematic || !dynamic.inWorld) continue;
        const btTransform& pose = dynamic.body->getWorldTransform();
        Transform* t = rigidbody->transform();
        t->SetPositionAndRotation(FromBullet(pose.getOrigin()), FromBullet(pose.getRotation()));
        // What the transform reads back, so only a later move by code counts as a teleport.
        dynamic.writtenPosition = t->position();
        dynamic.writtenRotation = t->rotation();
        dynamic.written = true;
        rigidbody->velocity_ = FromBullet(dynamic.body->getLinearVelocity());
    }
}

void PhysicsWorld::Insert(Body& body, int layer) {
    if (!body.shape) return;
    // Group = the object's layer; every layer may meet it. Queries filter by layer themselves.
    world_->addCollisionObject(body.object.get(), 1 << layer, -1);
    // A collider without a body never moves by itself: asleep, so the step leaves its box alone.
    body.object->forceActivationState(ISLAND_SLEEPING);
    body.layer = layer;
    body.inWorld = true;
}

void PhysicsWorld::Take(Body& body) {
    if (body.inWorld) world_->removeCollisionObject(body.object.get());
    body.inWorld = false;
}

void PhysicsWorld::Detach(Body& body) {
    if (!body.owner) return;
    auto it = dynamics_.find(body.owner);
    body.owner = nullptr;
    if (it == dynamics_.end() || !body.shape) return;
    Dynamic& dynamic = it->second;
    if (std::none_of(dynamic.held.begin(), dynamic.held.end(), [&](const Part& p) { return p.shape == body.shape.get(); }))
        return;
    // The compound must not point at a shape about to be freed. Emptied, it is rebuilt whole
    // (shape, mass, flags) from the parts found at the next sync.
    Take(dynamic);
    while (dynamic.compound->getNumChildShapes() > 0)
        dynamic.compound->removeChildShapeByIndex(dynamic.compound->getNumChildShapes() - 1);
    dynamic.held.clear();
    SetShape(dynamic);
    dynamic.mass = -1;
}

void PhysicsWorld::SetShape(Dynamic& dynamic) {
    btRigidBody& body = *dynamic.body;
    body.setCollisionShape(dynamic.held.empty() ? static_cast<btCollisionShape*>(dynamic.placeholder.get())
                                                : dynamic.compound.get());
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (dynamic.held.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
}

void PhysicsWorld::Take(Dynamic& dynamic) {
    if (dynamic.inWorld) world_->removeRigidBody(dynamic.body.get());
    dynamic.inWorld = false;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const {
    if (!(maxDistance > 0)) return false;
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBullet(ray.origin);
    const btVector3 to = ToBullet(ray.GetPoint(length));
    NearestRay nearest(from, to, layerMask);
    world_->rayTest(from, to, nearest);
    if (!nearest.hasHit() || !nearest.collider) return false;
    hit.point = FromBullet(nearest.m_hitPointWorld);
    hit.normal = FromBullet(nearest.m_hitNormalWorld).Normalized();
    hit.distance = static_cast<float>(nearest.m_closestHitFraction) * length;
    hit.collider = nearest.collider;
    return true;
}

bool PhysicsWorld::CheckBox(const Vector3& center, const Vector3& halfExtents, int layerMask,
                            Physics::Triggers triggers) const {
    const btVector3 half(std::abs(halfExtents.x), std::abs(halfExtents.y), std::abs(halfExtents.z));
    if (half.x() <= 0 || half.y() <= 0 || half.z() <= 0) return false;
    btBoxShape box(half);
    box.setMargin(std::min<btScalar>(box.getMargin(), std::min({half.x(), half.y(), half.z()}) * 0.5f));
    return Overlaps(*world_, box, center, layerMask, triggers);
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, int layerMask, Physics::Triggers triggers) const {
    if (!(radius > 0)) return false;
    btSphereShape sphere(radius);
    return Overlaps(*world_, sphere, center, layerMask, triggers);
}

bool PhysicsWorld::SweepCapsule(float radius, float height, const Vector3& from, const Vector3& to,
                                const Transform* self, SweepHit& hit) const {
    if (from == to) return false;
    const auto shape = CapsuleCollider::Make(radius, height, 1);
    if (!shape) return false;
    const btVector3 start = ToBullet(from);
    const btVector3 end = ToBullet(to);
    SolidSweep sweep(start, end, self);
    world_->convexSweepTest(static_cast<const btConvexShape*>(shape.get()), btTransform(btQuaternion::getIdentity(), start),
                            btTransform(btQuaternion::getIdentity(), end), sweep, 0);
    if (!sweep.hasHit() || !sweep.collider) return false;
    hit.collider = sweep.collider;
    hit.point = FromBullet(sweep.m_hitPointWorld);
    hit.normal = FromBullet(sweep.m_hitNormalWorld).Normalized();
    hit.fraction = static_cast<float>(sweep.m_closestHitFraction);
    return true;
}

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

void PhysicsWorld::Step(float fixedDeltaTime) {
    if (!(fixedDeltaTime > 0)) return;
    world_->stepSimulation(fixedDeltaTime, 0);
    WriteBack();
}

}  // namespace engine
