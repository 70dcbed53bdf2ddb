#pragma once
// The six room templates of the house, built in code for scene 1: bedroom, living room, kitchen,
// studio, library and garden, each with furniture from simple solids, a palette of its own and a
// small picture for the room panel. Everything goes under the scene's template root, which is
// never active; the world build copies a template for every room that stands in the house.
//
// Orientation, in a room's own axes (x right, y up, z away from the viewer): the house view
// camera looks at a room from the front right and a little above, that is from +x, -z, +y. So
// every room is open on its front (-z) and right (+x) sides and has its walls along the back
// edge (z = +kCellSize/2, "WallBack") and the left edge (x = -kCellSize/2, "WallLeft"). The room's
// origin is the centre of its floor, whose top is at y = 0 (where characters stand), and nothing
// reaches past +-kCellSize/2 on x or z, so rooms a cell apart line up without overlapping: a
// room's right neighbour shows its left wall between the two, a room's front neighbour its back
// wall. The garden's walls are hedges. The middle of the floor, around the origin, is kept clear
// of furniture (only flat rugs and stones lie there), so a character put at the room's position
// stands in the open.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "src/data/ItemsAble.h"
#include "src/world/ObjectItem.h"

namespace app::assets {

class RoomAssets {
public:
    // The side of one cell of the house grid: connection points are HouseBuilder::SquareNeighbours(kCellSize).
    static constexpr float kCellSize = 4.0f;
    // Height of the walls above the floor's top.
    static constexpr float kWallHeight = 2.4f;
    // Half the side of the clear square around the origin.
    static constexpr float kClearHalf = 0.3f;
    // Side of every room's picture, in pixels.
    static constexpr int kSpriteSize = 128;
    // The physics layer of the walls and furniture: solid to the characters and blocking the
    // walking grid, but never ground to stand on (floors stay on layer 0).
    static constexpr int kObstacleLayer = 8;
    // Pieces lower than this (rugs, stepping stones, splashes of paint) are walked over and get
    // no collider.
    static constexpr float kFlatHeight = 0.05f;
    // The yaw, in degrees, at which a character rests in a room: facing its open front, a little
    // towards the open right side, where the house view's camera stands.
    static constexpr float kRestYaw = 165.0f;

    // The templates' keys in catalogue order: bedroom, livingroom, kitchen, studio, library, garden.
    static const std::vector<std::string>& Keys();

    struct Rooms {
        // One template per key, in the order of Keys().
        std::vector<Scripts::World::ObjectItem*> templates;
        // The item catalogue whose room section holds the templates in that order.
        std::shared_ptr<Scripts::Data::ItemsAble> catalogue;
    };

    // All six templates under templateRoot, and their catalogue. The same every time it runs.
    static Rooms BuildRoomTemplates(engine::Transform* templateRoot);

    // One template by key under parent: an object carrying the ObjectItem (key, objectType item,
    // itemSprite), the floor, the two walls and the furniture as children. Every piece but the
    // floor and the flat ones carries a box collider round its mesh on kObstacleLayer. nullptr (and a logged
    // warning) for a key that is not one of Keys().
    static Scripts::World::ObjectItem* BuildRoomTemplate(std::string_view key, engine::Transform* parent);
};

}  // namespace app::assets
