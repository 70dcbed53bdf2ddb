/*
 * Walks every room against every connection point and tests each candidate spot against both the
 * standing rooms and the candidates accepted so far. The list being filled thus doubles as the
 * memory that drops duplicates, which is why it is emptied before anything else happens, even on
 * the early return.
 */
#include "src/world/RoomManager.h"

#include "engine/core/Log.h"

namespace Scripts::World {

using engine::Transform;
using engine::Vector3;

const std::vector<Vector3>& RoomManager::GetEmptyPos() {
    listEmptyPos.clear();
    const Transform* rooms = roomParent.get();
    const RoomConnect* connect = baseRoomConnect.get();
    const Transform* points = connect ? connect->connectParent.get() : nullptr;
    if (!rooms || !points) {
        engine::LogWarning("RoomManager: no room container or no connection points set; no free spots");
        return listEmptyPos;
    }
    const engine::Quaternion turn = rooms->rotation();
    // The child count is read on every pass, so a room destroyed meanwhile is never visited.
    for (int r = 0; r < rooms->childCount(); ++r) {
        const Vector3 roomPos = rooms->GetChild(r)->position();
        for (int c = 0; c < points->childCount(); ++c) {
            // Only the container's rotation is applied to the offset; neither its scale nor the
            // room's own rotation changes the step.
            const Vector3 candidate = roomPos + turn * points->GetChild(c)->localPosition();
            if (!CheckRoomContainPos(candidate)) listEmptyPos.push_back(candidate);
        }
    }
    return listEmptyPos;
}

bool RoomManager::CheckRoomContainPos(const Vector3& pos) const {
    if (const Transform* rooms = roomParent.get()) {
        for (int i = 0; i < rooms->childCount(); ++i) {
            if (Vector3::Distance(pos, rooms->GetChild(i)->position()) < kSameSpotDistance) return true;
        }
    }
    // With rooms at x = 0 and x = 8 and offsets of +4 and -4, x = 4 comes up twice; the second
    // finds the first here.
    for (const Vector3& found : listEmptyPos) {
        if (Vector3::Distance(pos, found) < kSameSpotDistance) return true;
    }
    return false;
}

}  // namespace Scripts::World
