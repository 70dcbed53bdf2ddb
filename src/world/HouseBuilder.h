#pragma once
// Builds the parts of a house in code: the world root with its builder and free-spot finder, the
// room container, the connection points, room templates and placed rooms. The game scene and the
// tests build their houses with it; it keeps nothing, every object belongs to its parent.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "src/data/ItemsAble.h"
#include "src/world/ObjectItem.h"
#include "src/world/RoomConnect.h"
#include "src/world/RoomManager.h"
#include "src/world/WorldBuild.h"

namespace Scripts::World {

class HouseBuilder {
public:
    // The pieces of one house, valid while the objects live.
    struct House {
        WorldBuild* worldBuild = nullptr;
        engine::Transform* roomParent = nullptr;
        RoomManager* roomManager = nullptr;
        RoomConnect* roomConnect = nullptr;
    };

    // A world root (WorldBuild and RoomManager on it) under parent, holding the room container
    // and a holder of one connection point per offset, in the order given. The house has no
    // rooms yet. Build it inside an engine::BuildScope when callbacks must see the fields set.
    static House BuildHouse(engine::Transform* parent, const std::vector<engine::Vector3>& connectOffsets,
                            const std::string& worldName = "World", const std::string& containerName = "Rooms");

    // A holder of connection points: one child per offset, at that local position.
    static RoomConnect* BuildRoomConnect(engine::Transform* parent, const std::vector<engine::Vector3>& offsets,
                                         const std::string& name = "RoomConnect");

    // A room template: an object under parent (normally an inactive template root) carrying an
    // ObjectItem with the key. The room's look is added by whoever authors the template.
    static ObjectItem* BuildRoomTemplate(const std::string& name, const std::string& key, engine::Transform* parent);

    // A copy of the template in the room container, at the local position and turned yaw degrees
    // about the vertical axis. It becomes the container's last room.
    static ObjectItem* PlaceRoom(const ObjectItem& roomTemplate, engine::Transform* roomParent,
                                 const engine::Vector3& localPosition, float yaw = 0.0f);

    // An item catalogue whose room section holds the templates in the order given.
    static std::shared_ptr<Scripts::Data::ItemsAble> Catalogue(const std::vector<ObjectItem*>& roomTemplates);

    // The four neighbours of a room on a square grid of cell size d, in the order right, left,
    // forward, back: (d, 0, 0), (-d, 0, 0), (0, 0, d), (0, 0, -d).
    static std::vector<engine::Vector3> SquareNeighbours(float d);
};

}  // namespace Scripts::World
