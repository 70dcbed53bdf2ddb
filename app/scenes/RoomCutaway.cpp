/*
 * Keeps the camera's view clear by switching off the renderers of a room that encloses it.
 * LateUpdate asks RoomAroundCamera for that room and acts only when the answer differs from
 * hiddenRoom_. Hide records in hidden_ what it switched off, and ShowAgain works from that record,
 * running before each Hide so that at most one room is hidden.
 */
#include "app/scenes/RoomCutaway.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "src/characters/CameraController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/PlayerGame.h"
#include "src/world/RoomManager.h"

namespace app {

using engine::GameObject;
using engine::Vector3;

GameObject* RoomCutaway::RoomAroundCamera() const {
    const engine::Camera* camera = engine::Camera::main();
    Scripts::UI::Controller::CameraController* free = rig.get();
    const engine::Transform* rooms = free && free->rm ? free->rm->roomParent.get() : nullptr;
    if (!camera || !rooms) return nullptr;
    const GameObject* inView = free->GetRoomByPos(free->standPos);
    const Vector3 at = camera->transform()->position();
    for (int i = 0; i < rooms->childCount(); ++i) {
        engine::Transform* room = rooms->GetChild(i);
        if (room->gameObject() == inView) continue;
        // Measured in the room's own space, so a turned room is tested along its own walls. With
        // the default sizes a camera at (1.5, 1.2, -1.9) is inside, one at x = 2 is not.
        const Vector3 local = room->InverseTransformPoint(at);
        if (std::fabs(local.x) < roomHalfSize && std::fabs(local.z) < roomHalfSize && local.y > -0.5f &&
            local.y < roomHeight)
            return room->gameObject();
    }
    return nullptr;
}

void RoomCutaway::Hide(GameObject* room) {
    hiddenRoom_ = room;
    const auto hide = [this](const GameObject& object) {
        for (engine::Renderer* renderer : object.GetComponentsInChildren<engine::Renderer>()) {
            // A renderer that was already off is not recorded, or ShowAgain would switch on
            // something that was meant to stay unseen.
            if (!renderer->enabled()) continue;
            renderer->SetEnabled(false);
            hidden_.emplace_back(renderer);
        }
    };
    hide(*room);
    if (Scripts::Player::PlayerGame* keeper = Scripts::Player::PlayerGame::instance.get())
        for (const auto& character : keeper->listCharacter)
            if (character && character->roomObject.get() == room) hide(*character->gameObject());
}

void RoomCutaway::ShowAgain() {
    // A renderer may have been destroyed while hidden, so each reference is tested first.
    for (const auto& renderer : hidden_)
        if (renderer) renderer->SetEnabled(true);
    hidden_.clear();
    hiddenRoom_ = nullptr;
}

void RoomCutaway::LateUpdate() {
    GameObject* room = RoomAroundCamera();
    if (room == hiddenRoom_.get()) return;
    ShowAgain();
    if (room) Hide(room);
}

// No LateUpdate follows while disabled, so the room has to come back here.
void RoomCutaway::OnDisable() { ShowAgain(); }

}  // namespace app
