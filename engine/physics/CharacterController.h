#pragma once
// A capsule moved by code. Move sweeps it through the world and slides it along whatever it
// meets, climbs steps up to stepOffset and slopes up to slopeLimit (degrees), and keeps it
// skinWidth clear of every surface. The capsule stands upright at center (local space) with
// the whole height, ends included. It is a collider too, so queries, bodies and other
// controllers meet it, but it never meets itself nor the colliders on its object or below it;
// triggers let it through. Holds its settings and the outcome of the last move.
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/ControllerColliderHit.h"

namespace engine {

class CharacterController : public Cloneable<CharacterController, Collider> {
public:
    float height = 2.0f;
    float radius = 0.5f;
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;
    Vector3 center;

    // Raised after the move, once per collider met by each part of it (the ground included).
    Event<const ControllerColliderHit&> onControllerColliderHit;

    // Moves the transform at once by as much of motion as the world allows. A motion shorter
    // than minMoveDistance or not finite (logged), or a controller that is not live, does not move.
    CollisionFlags Move(const Vector3& motion);
    // The displacement of the last move over that frame's time (the fixed step inside
    // FixedUpdate); zero before any move.
    Vector3 velocity() const { return last_.velocity; }
    // Whether the last move ended touching something below.
    bool isGrounded() const { return HasAny(last_.flags, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return last_.flags; }

    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& lossyScale) const override;
    Vector3 ShapeCenter() const override { return center; }
    std::size_t ShapeKey() const override;
    bool StandsAlone() const override { return true; }

private:
    // The outcome of the last move belongs to this controller: a copy starts as if it had not
    // moved yet.
    struct LastMove {
        Vector3 velocity;
        CollisionFlags flags = CollisionFlags::None;
        LastMove() = default;
        LastMove(const LastMove&) {}
        LastMove& operator=(const LastMove&) { return *this; }
    };
    LastMove last_;
};

}  // namespace engine
