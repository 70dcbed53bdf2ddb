#pragma once
// Where one saved character is: the room it lives in and its world position. Entry i of
// UserData::charactersPos belongs to entry i of UserData::characters.
#include <cstdint>

namespace Scripts::Data {

struct CharacterPosition {
    // Index of the room in RoomData::items; -1 when the character has no room.
    std::int32_t roomIndex = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const CharacterPosition&) const = default;
};

}  // namespace Scripts::Data
