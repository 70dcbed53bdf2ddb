#pragma once
// The furniture and palette of each room: one function per room fills a room's kit with its
// floor, walls and pieces. The house-wide layout rules (cell size, open sides, walls) are in
// RoomAssets.h and RoomKit.h; this class only decides what stands where and in which colours.
#include "app/assets/rooms/RoomKit.h"

namespace app::assets {

class RoomInteriors {
public:
    // A bed with pillow and blanket, nightstand and lamp, wardrobe, rug, window and a picture.
    static void Bedroom(RoomKit& kit);
    // A sofa with cushions, coffee table on a rug, floor lamp, plant, window and pictures.
    static void LivingRoom(RoomKit& kit);
    // A tiled floor, counter with sink and stove, fridge, shelf of jars, table with stools.
    static void Kitchen(RoomKit& kit);
    // An easel with a painting, desk with paints, shelf of paint pots, stool, leaning canvases,
    // splash rug, window and plant.
    static void Studio(RoomKit& kit);
    // Bookshelves full of coloured spines, reading chair with lamp, side table, globe, rug.
    static void Library(RoomKit& kit);
    // Grass with a stone path, hedges for walls, a tree, bench, flower beds and a bird bath.
    static void Garden(RoomKit& kit);
};

}  // namespace app::assets
