#pragma once
// The builder on the world root: folds the live house into a RoomData record and rebuilds the
// house from one, room by room, from the templates of the item catalogue. It owns no objects;
// the rooms belong to the room container, and listRoom only refers to them.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "src/data/ItemsAble.h"
#include "src/data/RoomData.h"
#include "src/data/Value3.h"
#include "src/world/ObjectItem.h"

namespace Scripts::World {

class WorldBuild : public engine::Cloneable<WorldBuild> {
public:
    // The room container: its direct children are the rooms, in room order.
    engine::Ref<engine::Transform> roomParent;
    // The rooms as of the last GetRoomData or LoadRoomData; rooms added or removed since then
    // enter it at the next save.
    std::vector<engine::Ref<ObjectItem>> listRoom;

    // The house as a record: the world root's local position and one item per active ObjectItem
    // under the world root, in hierarchy order (which also becomes listRoom). Angles are saved
    // in degrees, each in [0, 360).
    Scripts::Data::RoomData GetRoomData();

    // Destroys every room and builds data.items again from the catalogue's room templates. The
    // result has one entry per saved item: the room built for it, or none where the item could
    // not be built (see the .cpp for what is skipped). Characters map their saved room index
    // through it, so a skipped room does not move anyone into the wrong room.
    std::vector<engine::Ref<ObjectItem>> LoadRoomData(const Scripts::Data::RoomData& data,
                                                      const Scripts::Data::ItemsAble& items);

    static Scripts::Data::Value3 Vector3ToValue3(const engine::Vector3& value);
    static engine::Vector3 Value3ToVector3(const Scripts::Data::Value3& value);
    // Euler angles in degrees applied z about forward, then x about right, then y about up: the
    // engine's own order, so an angle saved from a transform gives back the same rotation.
    static engine::Quaternion Value3ToRotation(const Scripts::Data::Value3& value);
    // The angle in [0, 360); -0 and values a hair below 360 after wrapping come out as 0.
    static float NormalizeAngle(float degrees);
};

}  // namespace Scripts::World
