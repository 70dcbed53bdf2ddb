#pragma once
// Lets a character shove loose physics bodies it walks into: each hit of its capsule character
// controller during a move gives the body an impulse along the way the character went, unless
// the body is kinematic, on a layer that is not pushed, or was hit moving down onto it. Owns
// only its settings; listens to the character controller on the same object.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/physics/CharacterController.h"

namespace Scripts::Player {

class BasicRigidBodyPush : public engine::Cloneable<BasicRigidBodyPush> {
public:
    // A hit whose move direction points further down than this is something under the feet.
    static constexpr float kMostDownward = -0.3f;

    int pushLayers = 0;
    bool canPush = false;
    // Impulse per unit of move direction, 0.5 to 5.
    float strength = 1.1f;

    void Start() override;
    void OnDestroy() override;

    void OnControllerColliderHit(const engine::ControllerColliderHit& hit);
    void PushRigidBodies(const engine::ControllerColliderHit& hit);

private:
    engine::Ref<engine::CharacterController> controller_;
    engine::Event<const engine::ControllerColliderHit&>::ListenerId listener_ = -1;
};

}  // namespace Scripts::Player
