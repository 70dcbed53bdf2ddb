/*
 * Turns a fixed table of recipes into finished room templates. For each recipe a marker object is
 * made, furnished through a RoomKit, given colliders and then painted into a picture that becomes
 * the marker's sprite. The later steps read the children the furnishing added, so their order
 * matters. The single and the batch entry points share this path; the batch also reuses one
 * painter and gathers the results into a catalogue.
 */
#include "app/assets/rooms/RoomAssets.h"

#include <algorithm>
#include <array>

#include "app/assets/rooms/RoomInteriors.h"
#include "app/assets/rooms/RoomKit.h"
#include "app/assets/rooms/RoomSnapshot.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Sprite.h"
#include "src/world/HouseBuilder.h"

namespace app::assets {

using Scripts::World::HouseBuilder;
using Scripts::World::ObjectItem;

namespace {

// The key identifies the room in lookups and names its sprite and picture; the name is what the
// template object is built with.
struct RoomRecipe {
    const char* key;
    const char* name;
    void (*furnish)(RoomKit&);
    // The tile behind the room's picture: a pale tint of the room's walls.
    std::uint32_t tile;
};

// The order here decides the order of Keys() and of the templates in the catalogue, so moving a
// row moves both.
const std::array<RoomRecipe, 6>& Recipes() {
    static const std::array<RoomRecipe, 6> recipes = {{
        {"bedroom", "Bedroom", &RoomInteriors::Bedroom, 0xF1ECF8},
        {"livingroom", "LivingRoom", &RoomInteriors::LivingRoom, 0xEAF4EC},
        {"kitchen", "Kitchen", &RoomInteriors::Kitchen, 0xFEF6DC},
        {"studio", "Studio", &RoomInteriors::Studio, 0xFDEDE4},
        {"library", "Library", &RoomInteriors::Library, 0xE6EEF6},
        {"garden", "Garden", &RoomInteriors::Garden, 0xE3F3F8},
    }};
    return recipes;
}

}  // namespace

const std::vector<std::string>& RoomAssets::Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const RoomRecipe& recipe : Recipes()) out.emplace_back(recipe.key);
        return out;
    }();
    return keys;
}

namespace {

// A box round each piece's mesh, in the piece's own axes so it turns with it: coarse for an
// armchair or a plant, but a walker cannot pass under or between their parts anyway.
void AddObstacles(engine::GameObject& room) {
    // Looks at direct children only and must run after the furnishing.
    engine::Transform* pieces = room.transform();
    for (int i = 0; i < pieces->childCount(); ++i) {
        engine::GameObject* piece = pieces->GetChild(i)->gameObject();
        const auto* filter = piece->GetComponent<engine::MeshFilter>();
        if (piece->name == "Floor" || !filter || !filter->sharedMesh) continue;
        const engine::Mesh& mesh = *filter->sharedMesh;
        const engine::Vector3 low = mesh.boundsMin(), high = mesh.boundsMax();
        // The test uses the top of the piece within the room, so a picture hung high on a wall
        // still counts. A stone 0.03 high on the ground is skipped, while the garden's flower bed,
        // whose top is at 0.07, gets a box.
        if (piece->transform()->localPosition().y + high.y < RoomAssets::kFlatHeight) continue;
        piece->layer = RoomAssets::kObstacleLayer;
        auto* box = piece->AddComponent<engine::BoxCollider>();
        box->center = (low + high) * 0.5f;
        box->size = high - low;
    }
}

ObjectItem* Build(const RoomRecipe& recipe, engine::Transform* parent, RoomSnapshot& painter) {
    ObjectItem* marker = HouseBuilder::BuildRoomTemplate(recipe.name, recipe.key, parent);
    marker->objectType = Scripts::World::ObjectType::item;
    RoomKit kit(marker->gameObject(), recipe.key);
    recipe.furnish(kit);
    AddObstacles(*marker->gameObject());

    // The picture shows the furnished room, and it is named before the move below hands it to the
    // sprite.
    auto picture = painter.Paint(*marker->gameObject(), RoomKit::Rgb(recipe.tile));
    picture->name = std::string(recipe.key) + "_Picture";
    marker->itemSprite = engine::Sprite::Create(std::move(picture));
    marker->itemSprite->name = recipe.key;
    return marker;
}

}  // namespace

ObjectItem* RoomAssets::BuildRoomTemplate(std::string_view key, engine::Transform* parent) {
    const auto& recipes = Recipes();
    // Compares the text itself, case included: "livingroom" is found, "LivingRoom" is not.
    const auto found = std::find_if(recipes.begin(), recipes.end(), [&](const RoomRecipe& r) { return key == r.key; });
    if (found == recipes.end()) {
        engine::LogWarning("No room template is called \"" + std::string(key) + "\"");
        return nullptr;
    }
    RoomSnapshot painter(kSpriteSize);
    return Build(*found, parent, painter);
}

RoomAssets::Rooms RoomAssets::BuildRoomTemplates(engine::Transform* templateRoot) {
    Rooms rooms;
    RoomSnapshot painter(kSpriteSize);
    for (const RoomRecipe& recipe : Recipes()) rooms.templates.push_back(Build(recipe, templateRoot, painter));
    rooms.catalogue = HouseBuilder::Catalogue(rooms.templates);
    return rooms;
}

}  // namespace app::assets
