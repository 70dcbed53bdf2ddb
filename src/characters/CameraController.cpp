#include "src/characters/CameraController.h"

#include "engine/core/GameObject.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/PlayerGame.h"
#include "src/world/RoomManager.h"

namespace Scripts::UI::Controller {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

void CameraController::Start() {
    FindKeeper();
    standPos = transform()->position();
}

void CameraController::FindKeeper() {
    if (!pg) pg = Scripts::Player::PlayerGame::instance;
    if (!rm && pg) rm = pg->roomManager;
}

void CameraController::UpdateActivePlayer() { ActivePlayerInRoomByPos(transform()->position()); }

void CameraController::ActivePlayerInRoomByPos(const Vector3& pos) {
    if (GameObject* room = GetRoomByPos(pos)) ActivePlayerInRoom(room);
}

void CameraController::ActivePlayerInRoom(GameObject* room) {
    FindKeeper();
    playerActive = nullptr;
    if (!pg) return;
    for (const auto& character : pg->listCharacter) {
        if (!character) continue;
        character->isActive = room && character->roomObject.get() == room;
        if (character->isActive) playerActive = character;
    }
}

GameObject* CameraController::GetRoomByPos(const Vector3& pos) {
    FindKeeper();
    const Transform* rooms = rm ? rm->roomParent.get() : nullptr;
    if (!rooms) return nullptr;
    for (int i = 0; i < rooms->childCount(); ++i) {
        Transform* room = rooms->GetChild(i);
        if (Vector3::Distance(room->position(), pos) < kRoomReach) return room->gameObject();
    }
    return nullptr;
}

}  // namespace Scripts::UI::Controller
