#pragma once
// Paints a small picture of a room for the room panel without any renderer: the room's meshes
// drawn in software, flat-shaded in their material colours, seen from the house view's side
// (front right, above) with a parallel projection, on a rounded tile of a background colour.
// Depth-tested and supersampled twice per axis, with a thin outline between pieces.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"

namespace app::assets {

class RoomSnapshot {
public:
    // A painter of size x size pictures. It keeps its drawing buffers between pictures, so one
    // painter for several rooms saves allocating them again.
    explicit RoomSnapshot(int size);

    // The room's MeshRenderers (inactive ones too: templates sit under an inactive root) as a new
    // texture. The whole cell, walls included, fits the tile at the same scale for every room, so
    // the pictures of different rooms compare like the rooms do.
    std::shared_ptr<engine::Texture2D> Paint(const engine::GameObject& room, const engine::Color& background);

private:
    int size_;
    int side_;
    std::vector<float> depth_;
    std::vector<engine::Color32> color_;
    std::vector<int> id_;
};

}  // namespace app::assets
