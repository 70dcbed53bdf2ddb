#include "app/assets/rooms/RoomKit.h"

#include "app/assets/rooms/PropMeshBuilder.h"
#include "engine/math/Quaternion.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace app::assets {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

std::shared_ptr<engine::Material> RoomKit::Paint(const Color& color) {
    const engine::Color32 bytes(color);
    const std::uint32_t id = (static_cast<std::uint32_t>(bytes.r) << 24) | (static_cast<std::uint32_t>(bytes.g) << 16) |
                             (static_cast<std::uint32_t>(bytes.b) << 8) | bytes.a;
    auto& slot = materials_[id];
    if (!slot) slot = std::make_shared<engine::Material>(key_ + "_" + Color::ToHtmlStringRGB(color), color);
    return slot;
}

GameObject* RoomKit::Place(const std::string& name, std::shared_ptr<engine::Mesh> mesh, const std::vector<Color>& colors,
                           const Vector3& position, float yaw) {
    GameObject* piece = GameObject::Create(name, room_->transform());
    piece->transform()->SetLocalPosition(position);
    if (yaw != 0.0f) piece->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    piece->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    std::vector<std::shared_ptr<engine::Material>> materials;
    materials.reserve(colors.size());
    for (const Color& color : colors) materials.push_back(Paint(color));
    piece->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(std::move(materials));
    return piece;
}

GameObject* RoomKit::Floor(const Color& color) {
    PropMeshBuilder floor(1);
    floor.Box(0, Vector3(0, -kFloorThickness * 0.5f, 0), Vector3(2 * kEdge, kFloorThickness, 2 * kEdge));
    return Place("Floor", floor.Build(key_ + "_Floor"), {color});
}

void RoomKit::Walls(const Color& wall, const Color& trim) {
    const float height = RoomAssets::kWallHeight;
    // The walls stand on the floor's top rather than reaching down beside it: a wall that went
    // down to the floor's underside would share the floor's outer faces, and the two would fight
    // over the same depth where walls meet the floor (the renderer draws both sides of faces).
    const float bottom = 0.0f;
    const float centreY = (height + bottom) * 0.5f;
    const float skirting = 0.1f;
    const float cap = 0.05f;

    // The back wall runs the full width; the left wall stops at the back wall's inner face so the
    // corner is solid without the two overlapping.
    PropMeshBuilder back(2);
    back.Box(0, Vector3(0, centreY, kEdge - kWallThickness * 0.5f), Vector3(2 * kEdge, height - bottom, kWallThickness));
    back.Box(1, Vector3(0, skirting * 0.5f, kBackInner - 0.015f), Vector3(2 * kEdge, skirting, 0.03f));
    back.Box(1, Vector3(0, height + cap * 0.5f, kEdge - kWallThickness * 0.5f),
             Vector3(2 * kEdge, cap, kWallThickness + 0.02f));
    Place("WallBack", back.Build(key_ + "_WallBack"), {wall, trim});

    const float length = kBackInner + kEdge;
    const float middle = (kBackInner - kEdge) * 0.5f;
    PropMeshBuilder left(2);
    left.Box(0, Vector3(-kEdge + kWallThickness * 0.5f, centreY, middle), Vector3(kWallThickness, height - bottom, length));
    left.Box(1, Vector3(kLeftInner + 0.015f, skirting * 0.5f, middle - 0.015f), Vector3(0.03f, skirting, length - 0.03f));
    left.Box(1, Vector3(-kEdge + kWallThickness * 0.5f + 0.01f, height + cap * 0.5f, middle),
             Vector3(kWallThickness + 0.02f, cap, length));
    Place("WallLeft", left.Build(key_ + "_WallLeft"), {wall, trim});
}

}  // namespace app::assets
