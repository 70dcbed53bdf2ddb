#pragma once
// The kind of a placed object in the saved house. Saved as its number; values outside the named
// ones are kept as they were read, because a later version may add kinds.
#include <cstdint>

namespace Scripts::World {

enum class ObjectType : std::int32_t {
    item = 0,
    floor = 1,
    wall = 2,
};

}  // namespace Scripts::World
