/*
 * Measures each catalogue template's meshes, fits the picture camera around them and renders them
 * into a texture that becomes the template's sprite. Enabling the component starts DrawPictures,
 * which calls Frame before each render; Frame gets its box from TreeBounds. A finished sprite is
 * held both by the template and by pictures_, which PictureOf searches. When a render fails, the
 * template's sprite is left as it was and the loop goes on to the next one.
 */
#include "src/world/RoomPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenRender.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "src/data/ItemsAble.h"

namespace Scripts::UI::Build {

using engine::Vector3;
using Scripts::World::ObjectItem;

namespace {

// The world-space box around every renderer of the tree; false when it has none.
bool TreeBounds(const engine::GameObject& root, Vector3& lo, Vector3& hi) {
    // Starting inside out lets the first corner replace both ends. With no mesh found they stay
    // infinite, so a caller must not use them after false.
    lo = Vector3(engine::Mathf::Infinity, engine::Mathf::Infinity, engine::Mathf::Infinity);
    hi = -lo;
    bool any = false;
    for (const engine::Renderer* renderer : root.GetComponentsInChildren<engine::Renderer>(true)) {
        std::shared_ptr<engine::Mesh> mesh;
        if (const auto* skinned = dynamic_cast<const engine::SkinnedMeshRenderer*>(renderer)) {
            mesh = skinned->sharedMesh();
        } else if (const auto* filter = renderer->GetComponent<engine::MeshFilter>()) {
            mesh = filter->sharedMesh;
        }
        if (!mesh || mesh->vertices().empty()) continue;
        const engine::Matrix4x4 world = renderer->transform()->localToWorldMatrix();
        const Vector3 a = mesh->boundsMin(), b = mesh->boundsMax();
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of corner picks one axis: 5 (binary 101) gives b.x, a.y, b.z. All eight are
            // transformed because under a rotation any of them may become the outermost.
            const Vector3 p = world.MultiplyPoint3x4(Vector3(corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y, corner & 4 ? b.z : a.z));
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
            any = true;
        }
    }
    return any;
}

}  // namespace

void RoomPictures::OnEnable() { DrawPictures(); }

// Matches by address, not by itemIndex, so a room copied from a template gets null here.
std::shared_ptr<engine::Sprite> RoomPictures::PictureOf(const ObjectItem& room) const {
    for (const auto& [item, sprite] : pictures_)
        if (item.get() == &room) return sprite;
    return nullptr;
}

void RoomPictures::Frame(engine::Camera& camera, const engine::GameObject& room) const {
    Vector3 lo, hi;
    // Without any mesh the box shrinks to the room's own position, and the minimum sizes below
    // keep the view valid.
    if (!TreeBounds(room, lo, hi)) lo = hi = room.transform()->position();
    const Vector3 centre = (lo + hi) * 0.5f;
    engine::Transform* eye = camera.transform();
    const Vector3 forward = eye->forward(), right = eye->right(), up = eye->up();
    // The margin counts on both sides: 0.05 keeps 0.9 of the picture. The floor of 0.1 keeps the
    // divisions below away from zero when margin is 0.5 or more.
    const float keep = std::clamp(1.0f - 2.0f * margin, 0.1f, 1.0f);
    const float aspect = camera.aspect();
    std::array<Vector3, 8> corners;
    for (int c = 0; c < 8; ++c)
        corners[static_cast<std::size_t>(c)] = Vector3(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z) - centre;

    if (camera.orthographic) {
        float half = 0.01f, depth = 0.0f;
        for (const Vector3& p : corners) {
            // The size is half the view's height, so a sideways extent is divided by aspect to
            // compare with it.
            half = std::max({half, std::fabs(Vector3::Dot(p, up)), std::fabs(Vector3::Dot(p, right)) / aspect});
            depth = std::max(depth, -Vector3::Dot(p, forward));
        }
        camera.orthographicSize = half / keep;
        // depth is how far the box reaches towards the eye, so its nearest corner ends up one unit
        // beyond the near plane.
        eye->SetPosition(centre - forward * (depth + camera.nearClipPlane + 1.0f));
        return;
    }
    // With the eye shifted by (sideways, upwards) off the centre and standing `distance` behind
    // it, a corner at (x, y) across the view and z along it lies inside the frustum's kept part
    // when distance >= |x - sideways| / tan - z. The farthest such distance over the corners
    // frames them all; perspective then draws the near half of the box larger than the far
    // half, so the eye moves sideways by the off-centre of what it sees, and the distance is
    // fitted again. A few rounds settle it.
    const float tanUp = std::tan(camera.fieldOfView * 0.5f * engine::Mathf::Deg2Rad) * keep;
    const float tanAcross = tanUp * aspect;
    float sideways = 0.0f, upwards = 0.0f, distance = 0.0f;
    auto fit = [&] {
        distance = camera.nearClipPlane;
        for (const Vector3& p : corners) {
            const float z = Vector3::Dot(p, forward);
            // With a tangent of 0.5, a corner at x = 2 and z = -1 needs 2 / 0.5 + 1 = 5; at z = 1
            // it needs only 3.
            distance = std::max({distance, std::fabs(Vector3::Dot(p, right) - sideways) / tanAcross - z,
                                 std::fabs(Vector3::Dot(p, up) - upwards) / tanUp - z});
        }
    };
    for (int round = 0; round < 6; ++round) {
        fit();
        float minX = 1.0f, maxX = -1.0f, minY = 1.0f, maxY = -1.0f;
        for (const Vector3& p : corners) {
            // A corner can lie level with the eye, and the floor keeps the division finite.
            const float z = std::max(distance + Vector3::Dot(p, forward), 1e-4f);
            const float x = (Vector3::Dot(p, right) - sideways) / (z * tanAcross);
            const float y = (Vector3::Dot(p, up) - upwards) / (z * tanUp);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        // Turns the off-centre share into world units at the centre's depth: edges at -0.6 and 1.0
        // give 0.2, which with tanAcross 0.5 and distance 10 moves the eye 1.0.
        sideways += (minX + maxX) * 0.5f * tanAcross * distance;
        upwards += (minY + maxY) * 0.5f * tanUp * distance;
    }
    // The last round moved the eye after its fit, so the distance must be fitted once more to hold
    // every corner.
    fit();
    eye->SetPosition(centre + right * sideways + up * upwards - forward * distance);
}

int RoomPictures::DrawPictures() {
    if (tried_) return 0;
    // Set before the checks, so a call that finds no catalogue or camera also counts as the one
    // attempt.
    tried_ = true;
    const Scripts::Data::ItemsAble* rooms = catalogue ? catalogue() : nullptr;
    if (!rooms || !pictureCamera) {
        engine::LogWarning("room pictures: no room catalogue or picture camera; the rooms keep their painted pictures");
        return 0;
    }
    if (!engine::OffscreenRender::Available()) {
        engine::Log("room pictures: this run draws nothing, so the rooms keep their painted pictures");
        return 0;
    }
    engine::Camera& camera = *pictureCamera;
    int drawn = 0;
    for (const auto& item : rooms->items) {
        ObjectItem* room = item ? item->GetComponent<ObjectItem>() : nullptr;
        // Skips empty entries and objects without an ObjectItem; a template listed twice is drawn
        // once.
        if (!room || PictureOf(*room)) continue;
        auto target = std::make_shared<engine::RenderTexture>(pictureSize, pictureSize);
        target->name = room->itemIndex + "_Render";
        camera.targetTexture = target;
        Frame(camera, *item);
        const engine::Result<void> done = camera.Render(item.get());
        if (!done) {
            engine::LogWarning("room pictures: " + room->itemIndex + " could not be drawn (" + done.error().text +
                               "); it keeps its painted picture");
            continue;
        }
        auto sprite = engine::Sprite::Create(target->texture());
        sprite->name = room->itemIndex;
        room->itemSprite = sprite;
        // The move comes last because it empties sprite, which the template must have received by
        // then.
        pictures_.emplace_back(room, std::move(sprite));
        ++drawn;
    }
    camera.targetTexture = nullptr;
    engine::Log("room pictures: " + std::to_string(drawn) + " drawn at " + std::to_string(pictureSize) + "x" +
                std::to_string(pictureSize));
    return drawn;
}

}  // namespace Scripts::UI::Build
