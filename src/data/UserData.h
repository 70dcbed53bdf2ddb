#pragma once
// The root of the save document: every character the player made, where each one stands, and the
// house. A default-made record has every text, array and record absent and every number 0, which
// is what a first start saves; UserDataJson turns it into its stored text and back. The character
// records are held by reference: after a load or a refresh, entry i is the very record its model
// holds (PlayerCustomize::characterData), so an edit to either is an edit to both.
#include <optional>
#include <string>

#include "src/data/CharacterData.h"
#include "src/data/CharacterPosition.h"
#include "src/data/NullableArray.h"
#include "src/data/RoomData.h"
#include "src/data/SharedArray.h"

namespace Scripts::Data {

struct UserData {
    // The game never assigns it; a value read from an older or newer save is written back as is.
    std::optional<std::string> uid;
    // In the order of the keeper's character list; entries may be null.
    SharedArray<CharacterData> characters;
    // Parallel to characters: entry i places character i.
    NullableArray<CharacterPosition> charactersPos;
    // The keeper writes exactly one element and reads only element 0.
    NullableArray<RoomData> rooms;

    // The same document: equal values, whoever holds the character records.
    bool operator==(const UserData& other) const {
        return uid == other.uid && SameRecords(characters, other.characters) &&
               charactersPos == other.charactersPos && rooms == other.rooms;
    }
};

}  // namespace Scripts::Data
