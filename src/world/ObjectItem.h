#pragma once
// The marker on every room template and on every room copied from one. Its itemIndex is the key
// a saved room names its template by; the picture is what the room panel shows for the template.
// It owns nothing but those three settings.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "src/data/ObjectType.h"

namespace Scripts::World {

class ObjectItem : public engine::Cloneable<ObjectItem> {
public:
    // Catalogue key; copies carry their template's key. Unique within the catalogue's rooms.
    std::string itemIndex;
    // Authored on the template; the world build neither reads nor saves it.
    ObjectType objectType = ObjectType::item;
    std::shared_ptr<engine::Sprite> itemSprite;
};

}  // namespace Scripts::World
