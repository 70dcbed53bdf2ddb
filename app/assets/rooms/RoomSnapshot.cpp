#include "app/assets/rooms/RoomSnapshot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/assets/rooms/RoomAssets.h"
#include "app/assets/rooms/RoomKit.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace app::assets {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector3;

namespace {

constexpr int kSupersample = 2;
// Light falls from above the front right, like the scene's sun, so the inner faces of both
// walls are lit a little and the floor most.
const Vector3 kToLight = Vector3(0.45f, 1.0f, -0.35f).Normalized();
constexpr float kAmbient = 0.62f;
// Outlines keep this much of a colour, in 256ths.
constexpr int kOutline = 205;

// The supersampled buffers of one picture: depth along the view, colour and the piece each
// sample shows (-1 for none).
struct Canvas {
    int size;
    std::vector<float>& depth;
    std::vector<engine::Color32>& color;
    std::vector<int>& id;

    // Fills the triangle given in pixel coordinates (x, y) with depth z.
    void Fill(const Vector3& a, const Vector3& b, const Vector3& c, engine::Color32 shade, int piece) {
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-6f) return;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        const float inverse = 1.0f / area;
        // Each barycentric weight is linear along a row: w = slope * px + offset(py). Solving
        // w >= 0 for all three gives the row's span, so long thin triangles (wall tops, shelf
        // boards) cost their area rather than their bounding box.
        const float slopeA = (b.y - c.y) * inverse;
        const float slopeB = (c.y - a.y) * inverse;
        for (int y = y0; y <= y1; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            const float offsetA = (b.x * (c.y - py) - (b.y - py) * c.x) * inverse;
            const float offsetB = (c.x * (a.y - py) - (c.y - py) * a.x) * inverse;
            // The third weight is 1 - wa - wb.
            const float slopes[3] = {slopeA, slopeB, -slopeA - slopeB};
            const float offsets[3] = {offsetA, offsetB, 1.0f - offsetA - offsetB};
            float lo = static_cast<float>(x0), hi = static_cast<float>(x1) + 1.0f;
            for (int e = 0; e < 3; ++e) {
                if (slopes[e] > 1e-12f) {
                    lo = std::max(lo, -offsets[e] / slopes[e]);
                } else if (slopes[e] < -1e-12f) {
                    hi = std::min(hi, -offsets[e] / slopes[e]);
                } else if (offsets[e] < 0.0f) {
                    hi = lo - 1.0f;
                }
            }
            const int first = std::max(x0, static_cast<int>(std::ceil(lo - 0.5f)) - 1);
            const int last = std::min(x1, static_cast<int>(std::floor(hi - 0.5f)) + 1);
            for (int x = first; x <= last; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                const float wa = slopeA * px + offsetA;
                const float wb = slopeB * px + offsetB;
                const float wc = 1.0f - wa - wb;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                const float z = wa * a.z + wb * b.z + wc * c.z;
                const std::size_t at = static_cast<std::size_t>(y * size + x);
                if (z >= depth[at]) continue;
                depth[at] = z;
                color[at] = shade;
                id[at] = piece;
            }
        }
    }

    // Whether a sample borders on a piece or the background behind it: such samples are drawn
    // darker, which outlines every piece.
    bool OnEdge(int x, int y) const {
        const std::size_t at = static_cast<std::size_t>(y * size + x);
        auto behind = [&](std::size_t other) { return id[other] != id[at] && depth[other] > depth[at]; };
        const std::size_t row = static_cast<std::size_t>(size);
        return (x + 1 < size && behind(at + 1)) || (x > 0 && behind(at - 1)) || (y + 1 < size && behind(at + row)) ||
               (y > 0 && behind(at - row));
    }
};

// Whether the pixel centre lies on the rounded tile behind the room.
bool OnTile(float x, float y, float size, float radius) {
    if ((x >= radius && x <= size - radius) || (y >= radius && y <= size - radius)) return true;
    const float cx = std::clamp(x, radius, size - radius);
    const float cy = std::clamp(y, radius, size - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

}  // namespace

RoomSnapshot::RoomSnapshot(int size) : size_(std::max(size, 1)), side_(size_ * kSupersample) {}

std::shared_ptr<engine::Texture2D> RoomSnapshot::Paint(const engine::GameObject& room, const Color& background) {
    const int size = size_;
    const int side = side_;
    const std::size_t samples = static_cast<std::size_t>(side * side);
    depth_.assign(samples, std::numeric_limits<float>::infinity());
    color_.assign(samples, engine::Color32());
    id_.assign(samples, -1);
    Canvas canvas{side, depth_, color_, id_};

    // The eye looks from the front right and above towards the back left of the room.
    const Vector3 view = Vector3(-1.0f, -1.05f, 1.15f).Normalized();
    const Vector3 right = Vector3::Cross(Vector3::up, view).Normalized();
    const Vector3 up = Vector3::Cross(view, right);

    const float half = RoomAssets::kCellSize * 0.5f;
    float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    for (float x : {-half, half})
        for (float y : {-RoomKit::kFloorThickness, RoomAssets::kWallHeight + 0.05f})
            for (float z : {-half, half}) {
                const Vector3 corner(x, y, z);
                minX = std::min(minX, Vector3::Dot(corner, right));
                maxX = std::max(maxX, Vector3::Dot(corner, right));
                minY = std::min(minY, Vector3::Dot(corner, up));
                maxY = std::max(maxY, Vector3::Dot(corner, up));
            }
    const float margin = 0.08f * static_cast<float>(side);
    const float scale = (static_cast<float>(side) - 2.0f * margin) / std::max(maxX - minX, maxY - minY);
    const float offsetX = (static_cast<float>(side) - (maxX - minX) * scale) * 0.5f;
    const float offsetY = (static_cast<float>(side) - (maxY - minY) * scale) * 0.5f;
    auto project = [&](const Vector3& p) {
        return Vector3((Vector3::Dot(p, right) - minX) * scale + offsetX, (Vector3::Dot(p, up) - minY) * scale + offsetY,
                       Vector3::Dot(p, view));
    };

    const Matrix4x4 toRoom = room.transform()->worldToLocalMatrix();
    const auto renderers = room.GetComponentsInChildren<engine::MeshRenderer>(true);
    for (std::size_t r = 0; r < renderers.size(); ++r) {
        const engine::MeshRenderer* renderer = renderers[r];
        const auto* filter = renderer->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh || !filter->sharedMesh->Validate()) continue;
        const engine::Mesh& mesh = *filter->sharedMesh;
        const Matrix4x4 toLocal = toRoom * renderer->transform()->localToWorldMatrix();
        std::vector<Vector3> points;
        points.reserve(mesh.vertices().size());
        for (const Vector3& v : mesh.vertices()) points.push_back(toLocal.MultiplyPoint3x4(v));
        const auto& normals = mesh.normals();
        const auto& materials = renderer->sharedMaterials();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const auto slot = static_cast<std::size_t>(s);
            const Color base = slot < materials.size() && materials[slot] ? materials[slot]->color : Color::white;
            const auto& triangles = mesh.GetTriangles(s);
            for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
                const Vector3& a = points[triangles[t]];
                const Vector3& b = points[triangles[t + 1]];
                const Vector3& c = points[triangles[t + 2]];
                Vector3 face = Vector3::Cross(b - a, c - a).Normalized();
                if (!normals.empty()) {
                    const Vector3 smooth = toLocal.MultiplyVector(normals[triangles[t]] + normals[triangles[t + 1]] + normals[triangles[t + 2]]);
                    if (Vector3::Dot(face, smooth) < 0.0f) face = -face;
                }
                // Faces turned away from the eye are hidden behind the ones turned towards it.
                if (Vector3::Dot(face, view) >= 0.0f) continue;
                const float light = kAmbient + (1.0f - kAmbient) * std::max(0.0f, Vector3::Dot(face, kToLight));
                const engine::Color32 shade(Color(base.r * light, base.g * light, base.b * light, 1.0f));
                canvas.Fill(project(a), project(b), project(c), shade, static_cast<int>(r) * 64 + s);
            }
        }
    }
    // Each pixel averages its samples; samples that show no piece show the tile, or nothing
    // outside its rounded corners. Colour is averaged over the covered samples only, so the
    // tile's edge does not darken.
    const float radius = 0.16f * static_cast<float>(side);
    const engine::Color32 tile(background);
    auto texture = std::make_shared<engine::Texture2D>(size, size);
    std::uint8_t* out = texture->rawData().data();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const int px = x * kSupersample + sx, py = y * kSupersample + sy;
                    const std::size_t at = static_cast<std::size_t>(py * side + px);
                    if (canvas.id[at] >= 0) {
                        const engine::Color32 c = canvas.color[at];
                        const int keep = canvas.OnEdge(px, py) ? kOutline : 256;
                        r += c.r * keep / 256;
                        g += c.g * keep / 256;
                        b += c.b * keep / 256;
                        ++covered;
                    } else if (OnTile(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f, static_cast<float>(side), radius)) {
                        r += tile.r;
                        g += tile.g;
                        b += tile.b;
                        ++covered;
                    }
                }
            std::uint8_t* pixel = out + 4 * static_cast<std::size_t>(y * size + x);
            if (covered == 0) continue;
            pixel[0] = static_cast<std::uint8_t>(r / covered);
            pixel[1] = static_cast<std::uint8_t>(g / covered);
            pixel[2] = static_cast<std::uint8_t>(b / covered);
            pixel[3] = static_cast<std::uint8_t>(255 * covered / (kSupersample * kSupersample));
        }
    texture->Apply();
    return texture;
}

}  // namespace app::assets
