#pragma once
// The root of the save document: every character the player made, where each one stands, and the
// house. A default-made record has every text, array and record absent and every number 0, which
// is what a first start saves; UserDataJson turns it into its stored text and back.
#include <optional>
#include <string>

#include "src/data/CharacterData.h"
#include "src/data/CharacterPosition.h"
#include "src/data/NullableArray.h"
#include "src/data/RoomData.h"

namespace Scripts::Data {

struct UserData {
    // The game never assigns it; a value read from an older or newer save is written back as is.
    std::optional<std::string> uid;
    // In the order of the keeper's character list; entries may be null.
    NullableArray<CharacterData> characters;
    // Parallel to characters: entry i places character i.
    NullableArray<CharacterPosition> charactersPos;
    // The keeper writes exactly one element and reads only element 0.
    NullableArray<RoomData> rooms;

    bool operator==(const UserData&) const = default;
};

}  // namespace Scripts::Data
