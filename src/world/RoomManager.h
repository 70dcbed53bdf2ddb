#pragma once
// Finds the free spots where a new room may be added: every room's position plus every
// connection point offset (turned with the room container), minus the spots already taken by a
// room or by an earlier candidate. It owns only the result list, which every call refills.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "src/world/RoomConnect.h"

namespace Scripts::World {

class RoomManager : public engine::Cloneable<RoomManager> {
public:
    // Two spots closer than this (strictly) are the same spot.
    static constexpr float kSameSpotDistance = 0.01f;

    engine::Ref<engine::Transform> roomParent;
    engine::Ref<RoomConnect> baseRoomConnect;
    // The free spots of the last GetEmptyPos, in world space.
    std::vector<engine::Vector3> listEmptyPos;

    // Refills listEmptyPos and returns it: candidates ordered by room (sibling order), then by
    // connection point; of candidates on one spot only the first found is kept. Callers that keep
    // the reference see it change at the next call.
    const std::vector<engine::Vector3>& GetEmptyPos();
    // True when a child of the room container (inactive ones too) or a spot already in
    // listEmptyPos lies closer than kSameSpotDistance to the world position.
    bool CheckRoomContainPos(const engine::Vector3& pos) const;
};

}  // namespace Scripts::World
