#pragma once
// The saved house: where the world root stands and every room in the world's room order. A
// room's index here is also its sibling index under the room container.
#include <optional>

#include "src/data/Item.h"
#include "src/data/NullableArray.h"
#include "src/data/Value3.h"

namespace Scripts::Data {

struct RoomData {
    // Local position of the world root.
    std::optional<Value3> position;
    NullableArray<Item> items;

    bool operator==(const RoomData&) const = default;
};

}  // namespace Scripts::Data
