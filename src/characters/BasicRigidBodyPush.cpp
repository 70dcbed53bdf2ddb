/*
 * Subscribes to the character controller at Start, passes each reported hit through the canPush
 * switch and then through the body, layer and direction checks, and unsubscribes on destruction.
 */
#include "src/characters/BasicRigidBodyPush.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Scripts::Player {

void BasicRigidBodyPush::Start() {
    controller_ = GetComponent<engine::CharacterController>();
    if (!controller_) {
        engine::LogWarning("BasicRigidBodyPush on " + gameObject()->name + ": no character controller; nothing is pushed");
        return;
    }
    engine::Ref<BasicRigidBodyPush> self = this;
    listener_ = controller_->onControllerColliderHit.AddListener([self](const engine::ControllerColliderHit& hit) {
        if (self) self->OnControllerColliderHit(hit);
    });
}

void BasicRigidBodyPush::OnDestroy() {
    if (controller_ && listener_ >= 0) controller_->onControllerColliderHit.RemoveListener(listener_);
}

void BasicRigidBodyPush::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    if (canPush) PushRigidBodies(hit);
}

void BasicRigidBodyPush::PushRigidBodies(const engine::ControllerColliderHit& hit) {
    // The collider's own body decides when there is a collider, even if it has none; hit.rigidbody
    // serves only hits without one.
    engine::Rigidbody* body = hit.collider ? hit.collider->attachedRigidbody() : hit.rigidbody;
    if (!body || body->isKinematic) return;
    const int layer = body->gameObject()->layer;
    // The range test must come first, since shifting by a negative or too large layer is
    // undefined. Layer 3 tests bit 8.
    if (layer < 0 || layer >= 32 || (pushLayers & (1 << layer)) == 0) return;
    if (hit.moveDirection.y < kMostDownward) return;
    const engine::Vector3 pushDir(hit.moveDirection.x, 0.0f, hit.moveDirection.z);
    // Direction (0.8, -0.2, 0) with strength 1.1 gives a sideways impulse of 0.88.
    body->AddForce(pushDir * strength, engine::ForceMode::Impulse);
}

}  // namespace Scripts::Player
