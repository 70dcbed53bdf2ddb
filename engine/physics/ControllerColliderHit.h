#pragma once
// One collider met by a character controller during a move: what was hit (the collider, its
// rigid body if it has one, its object), where and with which surface normal, and the
// direction and length of the part of the move that ran into it (straight up, sideways or
// straight down, so a push can tell a wall from the floor underfoot). Valid during the event.
#include "engine/math/Vector3.h"

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Vector3 point;
    Vector3 normal;
    Vector3 moveDirection;
    float moveLength = 0.0f;
};

}  // namespace engine
