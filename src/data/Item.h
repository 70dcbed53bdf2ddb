#pragma once
// One placed object of the saved house (today every placed object is a room): which catalogue
// template it was made from and where it stands under its parent.
#include <optional>
#include <string>

#include "src/data/ObjectType.h"
#include "src/data/Value3.h"

namespace Scripts::Data {

struct Item {
    // The world save never sets it, so saved rooms carry item (0); loading does not consult it.
    Scripts::World::ObjectType objectType = Scripts::World::ObjectType::item;
    // Key of the template in ItemsAble::items the object was copied from.
    std::optional<std::string> itemIndex;
    // Local position under the parent.
    std::optional<Value3> position;
    // Local rotation in degrees, each angle in [0, 360) as the engine reports it.
    std::optional<Value3> euler;
    // Name of the parent when saved; written for reference, not consulted on loading.
    std::optional<std::string> parent;

    bool operator==(const Item&) const = default;
};

}  // namespace Scripts::Data
