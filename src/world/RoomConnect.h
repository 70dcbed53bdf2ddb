#pragma once
// Holds the connection points of the house: each child of connectParent is one offset (its local
// position) from a room to the spot where a neighbouring room may stand, and the child order is
// the order in which neighbours are tried. It owns no objects; the points are scene objects.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"

namespace Scripts::World {

class RoomConnect : public engine::Cloneable<RoomConnect> {
public:
    engine::Ref<engine::Transform> connectParent;
};

}  // namespace Scripts::World
