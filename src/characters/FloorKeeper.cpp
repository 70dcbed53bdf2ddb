/*
 * Keeps a character within its room and brings it to rest on the ground when nothing else moves
 * it. Each frame the room check comes first and applies even to a steered character; one found
 * outside is put at the room's origin and the frame ends there. Otherwise an active steering or
 * walking component takes precedence, and only without one does gravity act here. The fall speed
 * and the settled flag carry a fall across frames, and DirectControl seeds the speed when it lets
 * go in mid-air.
 */
#include "src/characters/FloorKeeper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "src/characters/PlayerCustomize.h"
#include "src/characters/PlayerMovement.h"
#include "src/characters/ThirdPersonController.h"

namespace Scripts::Player {

using engine::Vector3;

const PlayerCustomize* FloorKeeper::Character() const { return GetComponent<PlayerCustomize>(); }

bool FloorKeeper::InsideRoom() const {
    const PlayerCustomize* character = Character();
    const engine::GameObject* room = character ? character->roomObject.get() : nullptr;
    // Without a room there are no bounds to break, so the character counts as inside.
    if (!room) return true;
    const Vector3 local = room->transform()->InverseTransformPoint(transform()->position());
    const float reach = roomHalfSize + edgeMargin;
    // Height has no upper limit here, so the finite test is what rejects an infinite y.
    return std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z) && std::fabs(local.x) <= reach &&
           std::fabs(local.z) <= reach && local.y >= -depthMargin;
}

Vector3 FloorKeeper::SavePosition() const {
    const PlayerCustomize* character = Character();
    const engine::GameObject* room = character ? character->roomObject.get() : nullptr;
    // Gives the spot ReturnToRoom would use, without moving the character.
    if (room && !InsideRoom()) return room->transform()->position();
    return transform()->position();
}

void FloorKeeper::ReturnToRoom() {
    const PlayerCustomize* character = Character();
    const engine::GameObject* room = character ? character->roomObject.get() : nullptr;
    if (!room) return;
    const Vector3 at = transform()->position();
    engine::Log("FloorKeeper: " + gameObject()->name + " was out of its room at " + std::to_string(at.x) + " " +
                std::to_string(at.y) + " " + std::to_string(at.z) + "; it is back on the room's floor");
    transform()->SetPosition(room->transform()->position());
    fallVelocity = 0.0f;
    // Makes Settle press the capsule onto the floor at the new spot.
    settled_ = false;
    if (auto* steer = GetComponent<ThirdPersonController>()) steer->_verticalVelocity = 0.0f;
    if (auto* movement = character->playerMovement.get(); movement && movement->enabled()) movement->SetEnabled(false);
}

bool FloorKeeper::MovedByOthers() const {
    const auto* steer = GetComponent<ThirdPersonController>();
    if (steer && steer->isActiveAndEnabled()) return true;
    const PlayerCustomize* character = Character();
    return character && character->playerMovement && character->playerMovement->isActiveAndEnabled();
}

bool FloorKeeper::Standing() const {
    // The same ground check as steering, so a character let go stands where steering would.
    const auto* steer = GetComponent<ThirdPersonController>();
    // The offset is subtracted, so -0.14 lifts the sphere's centre 0.14 above the position; with
    // radius 0.28 it reaches 0.14 below.
    const float offset = steer ? steer->GroundedOffset : -0.14f;
    const float radius = steer ? steer->GroundedRadius : 0.28f;
    const int layers = steer ? steer->GroundLayers : 1 << 0;
    const Vector3 at = transform()->position();
    return engine::Physics::CheckSphere(Vector3(at.x, at.y - offset, at.z), radius, layers,
                                        engine::Physics::Triggers::Ignore);
}

void FloorKeeper::Settle() {
    const bool standing = Standing();
    // At rest on the floor: nothing to do until the ground goes.
    if (standing && settled_) return;
    settled_ = false;
    auto* capsule = GetComponent<engine::CharacterController>();
    if (!capsule || !capsule->isActiveAndEnabled()) return;
    const float deltaTime = engine::Time::deltaTime();
    // The ground check reaches a little below the feet; once it finds ground the character is
    // pressed down the rest of the way, as steering presses it, and then rests.
    fallVelocity = standing ? kPressVelocity : std::max(fallVelocity + gravity * deltaTime, -terminalVelocity);
    // Velocity is negative downwards, hence the lower clamp at -terminalVelocity.
    capsule->Move(Vector3(0.0f, fallVelocity * deltaTime, 0.0f));
    if (capsule->isGrounded()) {
        fallVelocity = 0.0f;
        // The first check predates the move, so a landing in this frame needs a second one. Ground
        // outside the checked layers never settles the character.
        settled_ = standing || Standing();
    }
}

void FloorKeeper::Update() {
    if (!InsideRoom()) {
        ReturnToRoom();
        return;
    }
    if (MovedByOthers()) {
        fallVelocity = 0.0f;
        settled_ = false;
        return;
    }
    Settle();
}

}  // namespace Scripts::Player
