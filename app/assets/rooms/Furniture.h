#pragma once
// Meshes of the pieces that more than one room uses: windows and pictures on a wall, plants,
// lamps, rugs, armchairs and stools. Each is built in the piece's own axes (origin on the floor
// or on the wall, front towards -z) and its sub-mesh order, listed with it, is the order of the
// colours to place it with. It keeps nothing; callers share a mesh between identical pieces.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace app::assets {

class Furniture {
public:
    // A window on a wall: origin at the middle of its bottom edge on the wall's face, the glass
    // facing -z. Sub-meshes: frame, glass.
    static std::shared_ptr<engine::Mesh> Window(const std::string& name, float width, float height);
    // A framed picture on a wall, origin at its centre on the wall's face. Sub-meshes: frame,
    // canvas, the picture's sun, the picture's hill.
    static std::shared_ptr<engine::Mesh> Picture(const std::string& name, float width, float height);
    // A pot with a round bush. Sub-meshes: pot, leaves.
    static std::shared_ptr<engine::Mesh> Plant(const std::string& name, float height);
    // A standing lamp. Sub-meshes: metal, shade.
    static std::shared_ptr<engine::Mesh> FloorLamp(const std::string& name);
    // A small lamp for a table top. Sub-meshes: base, shade.
    static std::shared_ptr<engine::Mesh> TableLamp(const std::string& name);
    // A round rug with a border. Sub-meshes: border, middle.
    static std::shared_ptr<engine::Mesh> RoundRug(const std::string& name, float radius);
    // A padded armchair facing -z. Sub-meshes: fabric, cushion, feet.
    static std::shared_ptr<engine::Mesh> Armchair(const std::string& name);
    // A round stool. Sub-meshes: seat, leg.
    static std::shared_ptr<engine::Mesh> Stool(const std::string& name, float height);
};

}  // namespace app::assets
