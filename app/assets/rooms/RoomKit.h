#pragma once
// What every room template is assembled with: the room's object, one shared material per colour
// (so pieces of the same colour draw with the same material), and placement of pieces, each a
// child object with its own MeshFilter and MeshRenderer. Also the room's shell (floor and the two
// walls) at the house's cell size. It owns nothing: the objects belong to the room.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/assets/rooms/RoomAssets.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace app::assets {

class RoomKit {
public:
    // Room-local measures. The floor's top is y = 0; pieces stay inside +-kEdge on x and z, so
    // two rooms a cell apart never touch; the walls' inner faces are at z = kBackInner and
    // x = kLeftInner, and pieces standing in the room keep behind those.
    static constexpr float kEdge = RoomAssets::kCellSize * 0.5f - 0.02f;
    static constexpr float kFloorThickness = 0.12f;
    static constexpr float kWallThickness = 0.12f;
    static constexpr float kBackInner = kEdge - kWallThickness;
    static constexpr float kLeftInner = -kEdge + kWallThickness;

    // 0xRRGGBB as an opaque colour.
    static constexpr engine::Color Rgb(std::uint32_t hex) {
        return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
    }

    RoomKit(engine::GameObject* room, std::string key) : room_(room), key_(std::move(key)) {}

    engine::GameObject* room() const { return room_; }

    // The room's one material of this colour, made the first time it is asked for.
    std::shared_ptr<engine::Material> Paint(const engine::Color& color);

    // A piece under the room at the position, turned yaw degrees about the vertical axis (a
    // positive turn takes the piece's front, its -z side, towards -x). Sub-mesh i is drawn in
    // colors[i].
    engine::GameObject* Place(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                              const std::vector<engine::Color>& colors, const engine::Vector3& position = engine::Vector3::zero,
                              float yaw = 0.0f);

    // "Floor": a slab covering the cell whose top is y = 0, in one colour.
    engine::GameObject* Floor(const engine::Color& color);
    // "WallBack" along the back edge and "WallLeft" along the left edge, RoomAssets::kWallHeight high, each with
    // a skirting board and a cap along its top in the trim colour.
    void Walls(const engine::Color& wall, const engine::Color& trim);

private:
    engine::GameObject* room_;
    std::string key_;
    std::map<std::uint32_t, std::shared_ptr<engine::Material>> materials_;
};

}  // namespace app::assets
