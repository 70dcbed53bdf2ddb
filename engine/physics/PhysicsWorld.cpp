#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletLinks.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using bullet_links::FromBullet;
using bullet_links::ToBullet;
using bullet_links::kRigidBodyObject;

namespace {

constexpr float kGravity = -9.81f;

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

PhysicsWorld::PhysicsWorld(Application& app)
    : app_(app),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>(SmallPools())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
    world_->setGravity(btVector3(0, kGravity, 0));
    // Only what moved gets a new bounding box: Sync updates the colliders it moved, the step
    // updates the bodies that are awake.
    world_->setForceUpdateAllAabbs(false);
    systemId_ = app_.AddSystem(FramePhase::Physics, [this] {
        // An empty world has nothing to move (a scene without colliders pays nothing for it).
        if (bodies_.empty() && dynamics_.empty()) return;
        SyncTransforms();
        Step(Time::fixedDeltaTime());
    });
}

PhysicsWorld::~PhysicsWorld() {
    app_.RemoveSystem(systemId_);
    for (auto& [rigidbody, dynamic] : dynamics_) Take(dynamic);
    for (auto& [collider, body] : bodies_) Take(body);
}

PhysicsWorld* PhysicsWorld::Current() {
    Application* app = Application::Current();
    return app ? app->Service<PhysicsWorld>() : nullptr;
}

// Registers a collider once; a null or repeated one is ignored. The order_ entry points at the
// value inside bodies_, so Remove has to drop both together. Keeping the order of adding also
// makes a body's parts come out in the same sequence at each sync, which SameParts relies on.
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
    // Detach comes first: if the collider's shape is in a body's compound it must be taken out
    // there before erasing the entry frees the shape.
    Detach(it->second);
    Take(it->second);
    bodies_.erase(it);
    std::erase_if(order_, [&](const auto& entry) { return entry.first == collider; });
}

// Makes the Bullet body but does not put it in the world; the next SyncTransforms gives it its
// shape, mass and pose and inserts it. The mass and inertia of 1 here are only starting values
// until then.
void PhysicsWorld::Add(Rigidbody* rigidbody) {
    if (!rigidbody || dynamics_.contains(rigidbody)) return;
    Dynamic& dynamic = dynamics_[rigidbody];
    dynamic.compound = std::make_unique<btCompoundShape>(false);
    dynamic.placeholder = std::make_unique<btSphereShape>(0.01f);
    // No motion state is given, so poses are exchanged directly through the body's world
    // transform. Bullet needs a shape from the start, which the placeholder supplies until
    // colliders are found.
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
    // emplace keeps the first body registered for an object. Rebuilding the map from the remaining
    // bodies lets another body on the same object take over, which erasing the entry alone would
    // not.
    bodyObjects_.clear();
    for (Rigidbody* other : bodyOrder_) bodyObjects_.emplace(other->gameObject(), other);
}

void PhysicsWorld::SyncTransforms() {
    for (auto& [rigidbody, dynamic] : dynamics_) dynamic.wanted.clear();
    for (auto& [collider, body] : order_) Sync(collider, *body);
    for (Rigidbody* rigidbody : bodyOrder_) Sync(rigidbody, dynamics_.at(rigidbody));
}

// Updates one collider without a whole sync, as a character controller does after moving itself.
// For a collider that stands alone the new pose is in place on return; bodies are only rebuilt by
// SyncTransforms.
void PhysicsWorld::SyncCollider(Collider* collider) {
    auto it = bodies_.find(collider);
    if (it == bodies_.end()) return;
    Sync(collider, it->second);
}

// Decides whose compound a collider joins. Triggers and shapes that stand alone give null and keep
// their own Bullet object, even below a body.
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

// Brings one collider up to date: remakes its shape if needed, then either queues it for its body
// or places it as an object of its own.
void PhysicsWorld::Sync(Collider* collider, Body& body) {
    const Transform* t = collider->transform();
    const Vector3 scale = t->lossyScale();
    const std::size_t key = collider->ShapeKey();
    const int layer = collider->gameObject()->layer;
    // Detach and Take must run before the new shape is assigned, since the assignment frees the
    // old one while a compound or the world could still point at it.
    if (!body.shape || scale != body.scale || key != body.shapeKey) {
        Detach(body);
        Take(body);
        body.shape = collider->MakeShape(scale);
        body.scale = scale;
        body.shapeKey = key;
        // Settings that make no shape leave the collider out of the world. As body.shape stays
        // null, the next sync tries again.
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
        // The world placement is turned back into the body's frame. With an unrotated body at (5,
        // 0, 0), a collider centred at (5, 2, 0) becomes a part at (0, 2, 0), and stays so as both
        // move together.
        const Quaternion toFrame = Quaternion::Inverse(frame->rotation());
        dynamic->second.wanted.push_back({body.shape.get(), toFrame * (center - frame->position()), toFrame * r});
        return;
    }
    Detach(body);
    const btTransform pose(ToBullet(r), ToBullet(center));
    const bool moved = !(pose == body.object->getWorldTransform());
    body.object->setWorldTransform(pose);
    // A trigger keeps its object in the world for overlap queries but produces no contact
    // response. The flag is cleared first so that a collider switched back to solid responds
    // again.
    int flags = body.object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.object->setCollisionFlags(flags);
    // The filter group is fixed when an object is inserted, so a changed layer means taking it out
    // and putting it in again. A mere move only needs a new bounding box, which the step does not
    // refresh for sleeping objects.
    if (!body.inWorld || layer != body.layer) {
        Take(body);
        Insert(body, layer);
    } else if (moved) {
        world_->updateSingleAabb(body.object.get());
    }
}

// Applies the queued parts and the Rigidbody's settings to the Bullet body, then pose, velocity
// and forces, and inserts it last. It expects dynamic.wanted to be complete, so the colliders must
// have been synced before.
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
        // held records what the compound was really built from. It changes only with a rebuild, so
        // small drift is measured against the built shape and cannot creep past the tolerance
        // unnoticed.
        dynamic.held = dynamic.wanted;
        SetShape(dynamic);
    }
    // Inertia depends on both mass and shape, so either change recomputes it. A kinematic body
    // gets mass 0 and no inertia, so forces and contacts do not move it.
    if (reshaped || kinematic != dynamic.kinematic || mass != dynamic.mass) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(kinematic ? 0 : mass, inertia);
        body.updateInertiaTensor();
        // The flags are read after setMassProps because that call itself sets or clears the static
        // flag according to the mass; flags read earlier would undo its change.
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        // A kinematic body must not fall asleep, as code may move it at any time. The state is
        // forced because the ordinary setter does not replace DISABLE_DEACTIVATION, which would
        // stay on a body turned dynamic again.
        body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        dynamic.kinematic = kinematic;
        dynamic.mass = mass;
    }
    // Bullet takes damping as a fraction between 0 and 1, so a drag of 3 acts as 1.
    body.setDamping(std::clamp(rigidbody->drag, 0.0f, 1.0f), std::clamp(rigidbody->angularDrag, 0.0f, 1.0f));

    const Transform* t = rigidbody->transform();
    const Vector3 position = t->position();
    const Quaternion rotation = t->rotation();
    // Code that moved a dynamic body's transform places the body there; otherwise the body
    // keeps the pose Bullet gave it, which the transform already shows.
    if (kinematic || !dynamic.written || position != dynamic.writtenPosition || rotation != dynamic.writtenRotation) {
        const btTransform pose(ToBullet(rotation), ToBullet(position));
        body.setWorldTransform(pose);
        // The interpolation pose is set along with the real one, so Bullet derives no velocity
        // from the distance between the old place and the new.
        body.setInterpolationWorldTransform(pose);
        dynamic.writtenPosition = position;
        dynamic.writtenRotation = rotation;
        dynamic.written = !kinematic;
        if (!kinematic) body.activate(true);
        if (dynamic.inWorld) world_->updateSingleAabb(&body);
    }
    if (!kinematic) {
        // Pending values are taken and cleared at once. Queries sync too, so a sync can run
        // several times before a step, and each change must still count only once.
        const Vector3 change = rigidbody->pendingVelocityChange_;
        const Vector3 acceleration = rigidbody->pendingAcceleration_;
        rigidbody->velocity_ += change;
        rigidbody->pendingVelocityChange_ = Vector3::zero;
        rigidbody->pendingAcceleration_ = Vector3::zero;
        // After WriteBack the two velocities agree unless code changed one, so a resting body is
        // not woken by each sync and can fall asleep.
        if (ToBullet(rigidbody->velocity_) != body.getLinearVelocity()) {
            body.setLinearVelocity(ToBullet(rigidbody->velocity_));
            body.activate(true);
        }
        if (acceleration != Vector3::zero) {
            // Bullet divides the force by the mass again: an acceleration of 4 on a mass of 2 is
            // applied as a force of 8 and yields 4. The force stays on the body until the next
            // step uses it.
            body.applyCentralForce(ToBullet(acceleration * mass));
            body.activate(true);
        }
    }
    // Insertion waits until shape, mass, flags and pose are set, since Bullet sorts the body by
    // them as it enters. The layer and gravity setting used are recorded so a later change is
    // noticed.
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

// Compares by index, so the same parts in another order count as a change. The tolerance absorbs
// the rounding of placements recomputed in the body's frame; without it a moving body could be
// rebuilt at nearly each sync.
bool PhysicsWorld::SameParts(const std::vector<Part>& a, const std::vector<Part>& b) {
    constexpr float kPlacementTolerance = 1.0e-5f;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].shape != b[i].shape) return false;
        if ((a[i].position - b[i].position).SqrMagnitude() > kPlacementTolerance * kPlacementTolerance) return false;
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // is the cosine of half the angle between them, so the limit of 1 - 0.00001 allows about
        // half a degree.
        if (std::abs(Quaternion::Dot(a[i].rotation, b[i].rotation)) < 1 - kPlacementTolerance) return false;
    }
    return true;
}

// Copies the simulated poses and velocities to the scene after a step. Kinematic bodies are
// skipped because their transform leads and the Bullet body follows.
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

// The flag makes a repeated call do nothing, so callers can take an object out without first
// asking whether it is in.
void PhysicsWorld::Take(Body& body) {
    if (body.inWorld) world_->removeCollisionObject(body.object.get());
    body.inWorld = false;
}

// Ends a collider's membership of its body and clears the owner in any case. When called during
// SyncTransforms, the body is mended later in the same call, because bodies are synced after
// colliders.
void PhysicsWorld::Detach(Body& body) {
    if (!body.owner) return;
    auto it = dynamics_.find(body.owner);
    body.owner = nullptr;
    if (it == dynamics_.end() || !body.shape) return;
    Dynamic& dynamic = it->second;
    // A shape that was queued but never built into the compound leaves nothing to undo.
    if (std::none_of(dynamic.held.begin(), dynamic.held.end(), [&](const Part& p) { return p.shape == body.shape.get(); }))
        return;
    // The compound must not point at a shape about to be freed. Emptied, it is rebuilt whole
    // (shape, mass, flags) from the parts found at the next sync.
    Take(dynamic);
    while (dynamic.compound->getNumChildShapes() > 0)
        dynamic.compound->removeChildShapeByIndex(dynamic.compound->getNumChildShapes() - 1);
    dynamic.held.clear();
    SetShape(dynamic);
    // If no parts are left, wanted and held are both empty and SameParts sees no change. The
    // impossible mass still forces mass, inertia and flags to be set anew.
    dynamic.mass = -1;
}

// Picks the compound when it has parts, else the placeholder. A body without solid colliders still
// falls and keeps its velocity, but it pushes nothing. Callers make sure the body is out of the
// world first, as Bullet takes the shape on insertion.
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

void PhysicsWorld::Step(float fixedDeltaTime) {
    if (!(fixedDeltaTime > 0)) return;
    // With zero substeps Bullet advances once by exactly the given time instead of splitting or
    // saving it up, so the pose written back is the simulated one and not an interpolation.
    world_->stepSimulation(fixedDeltaTime, 0);
    WriteBack();
}

}  // namespace engine
