#pragma once
// The catalogue of object templates the house is built from, authored with the scene and reached
// through the game state keeper. A saved Item names its template by the itemIndex of the
// ObjectItem on it; the catalogue holds the templates themselves, not copies.
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace Scripts::Data {

struct ItemsAble {
    // Kept for the authored data; nothing in the game reads them.
    std::vector<engine::Ref<engine::GameObject>> walls;
    std::vector<engine::Ref<engine::GameObject>> floors;
    // The room templates, in the order the room panel lists them. Each carries an ObjectItem
    // whose itemIndex is unique here; lookups take the first match.
    std::vector<engine::Ref<engine::GameObject>> items;
};

}  // namespace Scripts::Data
