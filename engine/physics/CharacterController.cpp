#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Sweeps per part of a move: enough to slide into a corner and along it.
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr float kTiny = 1.0e-6f;
// How far past a contact, and from how high, the surface under an edge is probed.
constexpr float kEdgeProbeInset = 0.01f;
constexpr float kEdgeProbeHeight = 0.05f;

struct Contact {
    Ref<Collider> collider;
    Vector3 point;
    Vector3 normal;
    Vector3 direction;
    float length = 0;
};

// One attempt at a move: the capsule centre, where it touched and what it met.
struct Mover {
    const PhysicsWorld* world = nullptr;
    const Transform* self = nullptr;
    float radius = 0;
    float height = 0;
    float skin = 0;
    float walkable = 0;  // the lowest normal y of a surface the capsule can stand on
    Vector3 center;
    CollisionFlags flags = CollisionFlags::None;
    bool standing = false;  // landed on walkable ground
    bool steep = false;     // landed on a slope beyond the limit
    float stepTop = 0;      // the highest edge the capsule may step onto in this move
    std::vector<Contact> contacts;

    // Moves straight by motion up to the first blocker, stopping skin short of it. The sweep
    // reaches skin further, so a surface the capsule rests on counts as met.
    bool Sweep(const Vector3& motion, CollisionFlags part, PhysicsWorld::SweepHit& hit) {
        const float length = motion.Magnitude();
        if (length < kTiny) return false;
        const Vector3 direction = motion / length;
        if (!world->SweepCapsule(radius, height, center, center + direction * (length + skin), self, hit)) {
            center += motion;
            return false;
        }
        const float moved = std::clamp(hit.fraction * (length + skin) - skin, 0.0f, length);
        center += direction * moved;
        // Each part of the move flags its own side: a step's edge met by the sideways part is
        // not ground underfoot, whatever its angle.
        flags |= part;
        contacts.push_back({hit.collider, hit.point, hit.normal, direction, moved});
        return true;
    }

    // Straight up; returns how far it got.
    float Up(float distance) {
        if (distance <= 0) return 0;
        const float before = center.y;
        PhysicsWorld::SweepHit hit;
        Sweep({0, distance, 0}, CollisionFlags::Above, hit);
        return center.y - before;
    }

    // Sideways with sliding along walls and into corners. Whatever it meets counts as a wall
    // here: slopes and steps are climbed by the lift before this part and the drop after it,
    // which is where the slope limit is judged.
    void Side(Vector3 motion) {
        const Vector3 wanted = motion;
        Vector3 firstNormal;
        for (int i = 0; i < kSlideIterations && motion.SqrMagnitude() > kTiny * kTiny; ++i) {
            const Vector3 before = center;
            PhysicsWorld::SweepHit hit;
            if (!Sweep(motion, CollisionFlags::Sides, hit)) return;
            Vector3 rest = motion - (center - before);
            const Vector3 normal = Vector3(hit.normal.x, 0, hit.normal.z).Normalized();
            if (normal == Vector3::zero) return;
            rest = Vector3::ProjectOnPlane(rest, normal);
            // In a corner the slide runs along the crease of the two surfaces.
            if (i > 0 && Vector3::Dot(rest, firstNormal) < 0) {
                const Vector3 crease = Vector3::Cross(firstNormal, normal).Normalized();
                rest = crease * Vector3::Dot(rest, crease);
            }
            if (i == 0) firstNormal = normal;
            // Sliding never turns the capsule back against the move.
            if (Vector3::Dot(rest, wanted) <= 0) return;
            motion = rest;
        }
    }

    // Straight down until it stands on walkable ground; on a steeper slope it slides down it.
    void Down(float distance) {
        Vector3 motion(0, -distance, 0);
        for (int i = 0; i < kSlideIterations && motion.SqrMagnitude() > kTiny * kTiny; ++i) {
            const Vector3 before = center;
            PhysicsWorld::SweepHit hit;
            if (!Sweep(motion, CollisionFlags::Below, hit)) return;
            if (hit.normal.y >= walkable || (hit.point.y <= stepTop + skin && OnWalkableEdge(hit))) {
                standing = true;
                steep = false;
                return;
            }
            if (hit.normal.y > 0) steep = true;
            const Vector3 rest = Vector3::ProjectOnPlane(motion - (center - before), hit.normal);
            if (rest.y >= 0) return;
            motion = rest;
        }
    }

    // The round bottom meets the edge of a step with a slanted normal; the surface just past
    // the edge, under the contact, tells whether it is a step to stand on or a steep slope.
    // An edge above the lift of this move is a ledge, not a step (Down checks the height).
    bool OnWalkableEdge(const PhysicsWorld::SweepHit& hit) const {
        const Vector3 outward = Vector3(-hit.normal.x, 0, -hit.normal.z).Normalized();
        const Vector3 above = hit.point + outward * kEdgeProbeInset + Vector3(0, kEdgeProbeHeight, 0);
        PhysicsWorld::SweepHit surface;
        return world->SolidRay(above, above - Vector3(0, 2 * kEdgeProbeHeight, 0), self, surface) &&
               surface.normal.y >= walkable;
    }

    // The whole move: up by the rise and the step lift, sideways, then down by the lift and
    // the fall. With nothing underfoot the ups and downs add up to the motion's own height.
    void Run(const Vector3& motion, float lift) {
        stepTop = center.y - height / 2 + lift;
        const float rise = std::max(motion.y, 0.0f);
        const float lifted = Up(rise + lift);
        Side({motion.x, 0, motion.z});
        const float liftKept = std::min(lift, lifted);
        Down(liftKept + std::max(-motion.y, 0.0f));
    }
};

}  // namespace

std::unique_ptr<btCollisionShape> CharacterController::MakeShape(const Vector3& lossyScale) const {
    const float r = std::abs(radius) * std::max(std::abs(lossyScale.x), std::abs(lossyScale.z));
    return CapsuleCollider::Make(r, std::abs(height * lossyScale.y), 1);
}

std::size_t CharacterController::ShapeKey() const {
    const std::hash<float> h;
    return h(radius) ^ (h(height) << 1);
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    PhysicsWorld* world = PhysicsWorld::Find();
    if (!world || !IsLive() || IsDestroyed()) return CollisionFlags::None;
    // A NaN or infinite move would poison the transform and Bullet's broadphase for good.
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        LogWarning("CharacterController.Move on " + gameObject()->name + ": a motion that is not a number is ignored");
        return CollisionFlags::None;
    }
    if (motion.Magnitude() < minMoveDistance) {
        last_.velocity = Vector3::zero;
        return CollisionFlags::None;
    }
    world->SyncTransforms();

    Transform* t = transform();
    const Vector3 scale = t->lossyScale();
    const float r = std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.z));
    if (!(r > 0)) return CollisionFlags::None;
    const float h = std::max(std::abs(height * scale.y), 2 * r);
    const Vector3 start = t->position();
    const Vector3 offset = t->TransformPoint(center) - start;

    Mover mover;
    mover.world = world;
    mover.self = t;
    mover.radius = r;
    mover.height = h;
    mover.skin = std::max(skinWidth, 1.0e-3f);
    mover.walkable = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    mover.center = start + offset;
    // Something moved into the capsule, or it was placed inside: step out first.
    for (int i = 0; i < kRecoverIterations; ++i) {
        const Vector3 push = world->Depenetration(r, h, mover.center, t);
        if (push.SqrMagnitude() < kTiny * kTiny) break;
        mover.center += push + push.Normalized() * (mover.skin * 0.5f);
    }

    const bool sideways = motion.x != 0 || motion.z != 0;
    const float lift = isGrounded() && sideways ? std::max(stepOffset, 0.0f) : 0.0f;
    Mover attempt = mover;
    attempt.Run(motion, lift);
    // A step that ends on a slope too steep to stand on was no step: move without it.
    if (lift > 0 && attempt.steep && !attempt.standing) {
        attempt = mover;
        attempt.Run(motion, 0);
    }

    const Vector3 end = attempt.center - offset;
    t->SetPosition(end);
    const float dt = Time::inFixedTimeStep() ? Time::fixedDeltaTime() : Time::deltaTime();
    last_.velocity = dt > 0 ? (end - start) / dt : Vector3::zero;
    last_.flags = attempt.flags;
    world->SyncCollider(this);

    // Listeners run once the move is done; they may destroy what was hit, or this controller.
    const CollisionFlags result = last_.flags;
    Ref<CharacterController> alive(this);
    for (const Contact& contact : attempt.contacts) {
        if (!alive) break;
        Collider* collider = contact.collider.get();
        if (!collider) continue;
        ControllerColliderHit hit;
        hit.controller = this;
        hit.collider = collider;
        hit.rigidbody = collider->attachedRigidbody();
        hit.gameObject = collider->gameObject();
        hit.point = contact.point;
        hit.normal = contact.normal;
        hit.moveDirection = contact.direction;
        hit.moveLength = contact.length;
        onControllerColliderHit.Invoke(hit);
    }
    return result;
}

}  // namespace engine
