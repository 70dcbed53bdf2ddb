/*
 * Checks the furnished room templates that RoomAssets builds, mostly by measuring their meshes
 * instead of rendering them. The fixture builds a fresh set under an inactive root before each
 * test; InRoom then brings a piece's vertices into its room's axes, so walls, furniture and cell
 * edges can be compared as plain numbers, and Piece picks a part by name. The tests depend on
 * piece names such as "WallBack", on the order of the templates and on the wall's own body being
 * its first sub-mesh. The last test needs no rooms and measures framed pictures directly.
 */
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/assets/rooms/Furniture.h"
#include "app/assets/rooms/RoomAssets.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "src/world/HouseBuilder.h"
#include "tests/support/EngineFixture.h"

namespace {

using app::assets::RoomAssets;
using engine::GameObject;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::Vector3;
using Scripts::World::HouseBuilder;
using Scripts::World::ObjectItem;

// A room's origin is the middle of its cell, so its pieces must lie between -kHalf and kHalf on
// both x and z.
constexpr float kHalf = RoomAssets::kCellSize * 0.5f;

// Scene 1's arrangement: the templates under an inactive template root.
class RoomAssetsTest : public testing_support::EngineTest {
protected:
    // The root is switched off before the rooms are built under it, so they never hang under an
    // active parent. This is why the searches through a template's children pass true: it asks for
    // components on inactive objects too.
    void SetUp() override {
        templates = GameObject::Create("Templates");
        templates->SetActive(false);
        rooms = RoomAssets::BuildRoomTemplates(templates->transform());
    }

    // Box around a piece's vertices in its room's axes.
    struct Bounds {
        // The box starts inside out, so the first vertex sets both corners. A mesh without
        // vertices would leave it that way and slip through the cell limits, since 1e9 is above
        // -kHalf and -1e9 below kHalf; MeshesAreWholeAndModest is what rules out empty meshes.
        Vector3 min{1e9f, 1e9f, 1e9f};
        Vector3 max{-1e9f, -1e9f, -1e9f};
    };
    // With a sub-mesh given, only the vertices its triangles use count.
    static Bounds InRoom(const ObjectItem& room, const MeshRenderer& renderer, int subMesh = -1) {
        Bounds bounds;
        // Read from right to left: piece to world, then world to room. The result does not depend
        // on where the room stands, and the piece need not belong to the given room, which lets
        // the last room test measure a neighbour in the first room's axes.
        const auto toRoom = room.transform()->worldToLocalMatrix() * renderer.transform()->localToWorldMatrix();
        // The renderer must have a MeshFilter with a mesh on the same object; neither is checked
        // here.
        const engine::Mesh& mesh = *renderer.GetComponent<MeshFilter>()->sharedMesh;
        auto add = [&](const Vector3& v) {
            const Vector3 p = toRoom.MultiplyPoint3x4(v);
            bounds.min = Vector3::Min(bounds.min, p);
            bounds.max = Vector3::Max(bounds.max, p);
        };
        // Any negative index takes the whole vertex list, even vertices no triangle uses. A
        // sub-mesh is walked by its indices, where a corner shared by several triangles is added
        // more than once without changing the box.
        if (subMesh < 0) {
            for (const Vector3& v : mesh.vertices()) add(v);
        } else {
            for (std::uint32_t i : mesh.GetTriangles(subMesh)) add(mesh.vertices()[i]);
        }
        return bounds;
    }
    static const MeshRenderer* Piece(const ObjectItem& room, const std::string& name) {
        engine::Transform* child = room.transform()->Find(name);
        // A missing child gives null instead of failing here, so callers assert on the result
        // before they measure it.
        return child ? child->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    }

    GameObject* templates = nullptr;
    RoomAssets::Rooms rooms;
};

TEST_F(RoomAssetsTest, SixTemplatesWithUniqueKeysPicturesAndACatalogueInOrder) {
    // These two stop the test on failure because the loop below uses one index for both lists.
    ASSERT_EQ(rooms.templates.size(), 6u);
    ASSERT_EQ(rooms.catalogue->items.size(), 6u);
    std::set<std::string> keys;
    for (std::size_t i = 0; i < rooms.templates.size(); ++i) {
        const ObjectItem* room = rooms.templates[i];
        ASSERT_NE(room, nullptr);
        // The same index picks the template, its key and its catalogue entry, which fixes the
        // order and not just the contents. CopiesOnTheGridShareMeshesAndDoNotOverlap counts on it
        // when it takes template 0 to be the bedroom.
        EXPECT_EQ(room->itemIndex, RoomAssets::Keys()[i]);
        EXPECT_EQ(room->objectType, Scripts::World::ObjectType::item);
        EXPECT_EQ(room->transform()->parent(), templates->transform());
        // Pointers are compared: the catalogue must refer to the template object itself, not to a
        // copy of it.
        EXPECT_EQ(rooms.catalogue->items[i].get(), room->gameObject());
        // Exactly one marker per room: the world build counts markers as rooms.
        EXPECT_EQ(room->GetComponentsInChildren<ObjectItem>(true).size(), 1u);
        keys.insert(room->itemIndex);

        ASSERT_NE(room->itemSprite, nullptr);
        const auto& texture = room->itemSprite->texture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), RoomAssets::kSpriteSize);
        EXPECT_EQ(texture->height(), RoomAssets::kSpriteSize);
        std::set<std::uint32_t> colours;
        // The four channels are packed into one integer so that a plain set can count distinct
        // colours: red 1, green 2, blue 3, alpha 4 becomes 0x01020304.
        for (const auto& p : texture->GetPixels32()) colours.insert((p.r << 24) | (p.g << 16) | (p.b << 8) | p.a);
        EXPECT_GT(colours.size(), 20u) << room->itemIndex << " has a near-blank picture";
    }
    // The set drops repeats, so six entries left from six rooms means no key was used twice.
    EXPECT_EQ(keys.size(), 6u);
    // An unknown key must give null, not an empty or default room.
    EXPECT_EQ(RoomAssets::BuildRoomTemplate("attic", templates->transform()), nullptr);
}

// What the walking grid and the characters run into: each standing piece is boxed on the obstacle
// layer round its whole mesh; the floor and the flat pieces are walked over.
TEST_F(RoomAssetsTest, StandingPiecesAreBoxedOnTheObstacleLayerAndFlatOnesAreNot) {
    for (const ObjectItem* room : rooms.templates) {
        SCOPED_TRACE(room->itemIndex);
        int boxed = 0;
        for (const MeshRenderer* renderer : room->GetComponentsInChildren<MeshRenderer>(true)) {
            const GameObject* piece = renderer->gameObject();
            const engine::Mesh& mesh = *renderer->GetComponent<MeshFilter>()->sharedMesh;
            // Height of the piece's highest point above the room's floor: a piece placed at 0.4
            // whose mesh reaches 0.3 tops out at 0.7. The sum holds for a piece directly under the
            // room that is neither tilted nor scaled.
            const float top = piece->transform()->localPosition().y + mesh.boundsMax().y;
            const auto* box = piece->GetComponent<engine::BoxCollider>();
            // Flat pieces must have no box at all, not merely one on another layer. The floor's
            // mesh piece is named separately because it too must stay unboxed, whatever its
            // height.
            if (piece->name == "Floor" || top < RoomAssets::kFlatHeight) {
                EXPECT_EQ(box, nullptr) << piece->name;
                continue;
            }
            ASSERT_NE(box, nullptr) << piece->name;
            ++boxed;
            EXPECT_EQ(piece->layer, RoomAssets::kObstacleLayer) << piece->name;
            // Box and vertices are both in the piece's own axes, so no transform is needed. A box
            // centred at 0.1 with size 1.2 covers -0.5 to 0.7 on that axis, and a vertex at 0.65
            // is 0.55 from the centre, within the half size of 0.6. This asks that the box covers
            // the mesh, not that it fits tightly.
            for (const Vector3& v : mesh.vertices()) {
                const Vector3 d = v - box->center;
                ASSERT_LE(std::abs(d.x), box->size.x * 0.5f + 1e-4f) << piece->name;
                ASSERT_LE(std::abs(d.y), box->size.y * 0.5f + 1e-4f) << piece->name;
                ASSERT_LE(std::abs(d.z), box->size.z * 0.5f + 1e-4f) << piece->name;
            }
        }
        // The two walls at least, and furniture besides.
        EXPECT_GE(boxed, 4);
        EXPECT_NE(room->transform()->Find("WallBack")->gameObject()->GetComponent<engine::BoxCollider>(), nullptr);
    }
}

TEST_F(RoomAssetsTest, MeshesAreWholeAndModest) {
    for (const ObjectItem* room : rooms.templates) {
        int triangles = 0;
        std::set<const engine::Material*> materials;
        // The set needs an ordering for colours, given here as a function. Channels are compared
        // in turn, so (10, 200, 0, 255) sorts before (11, 0, 0, 255) on red alone, and two colours
        // count as one only when all four channels match.
        std::set<engine::Color32, bool (*)(const engine::Color32&, const engine::Color32&)> colours(
            [](const engine::Color32& a, const engine::Color32& b) {
                return std::tie(a.r, a.g, a.b, a.a) < std::tie(b.r, b.g, b.b, b.a);
            });
        const auto renderers = room->GetComponentsInChildren<MeshRenderer>(true);
        ASSERT_GE(renderers.size(), 6u) << room->itemIndex;
        for (const MeshRenderer* renderer : renderers) {
            const auto* filter = renderer->GetComponent<MeshFilter>();
            ASSERT_NE(filter, nullptr);
            ASSERT_NE(filter->sharedMesh, nullptr);
            const engine::Mesh& mesh = *filter->sharedMesh;
            const auto valid = mesh.Validate();
            // The error text may be read only when validation failed, hence the choice inside the
            // message.
            EXPECT_TRUE(valid) << mesh.name << ": " << (valid ? "" : valid.error().text);
            ASSERT_GT(mesh.vertexCount(), 0) << mesh.name;
            ASSERT_EQ(mesh.normals().size(), mesh.vertices().size()) << mesh.name;
            for (const Vector3& n : mesh.normals()) ASSERT_NEAR(n.Magnitude(), 1.0f, 1e-3f) << mesh.name;
            // One material for each sub-mesh; the loop below relies on this when it indexes the
            // materials by sub-mesh.
            ASSERT_EQ(static_cast<int>(renderer->sharedMaterials().size()), mesh.subMeshCount()) << mesh.name;
            for (int s = 0; s < mesh.subMeshCount(); ++s) {
                const auto& list = mesh.GetTriangles(s);
                EXPECT_FALSE(list.empty()) << mesh.name << " sub-mesh " << s;
                // Each triangle faces the way its corners' normals point.
                for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
                    const auto& v = mesh.vertices();
                    // The cross product of two edges gives the side the winding faces. Corners
                    // (0,0,0), (0,0,1), (1,0,0) give (0,1,0); with three upward normals, summing
                    // to (0,3,0), the dot product is 3. Swapping the last two corners turns it
                    // into -3, a triangle wound against its normals.
                    const Vector3 face = Vector3::Cross(v[list[t + 1]] - v[list[t]], v[list[t + 2]] - v[list[t]]);
                    const Vector3 normal = mesh.normals()[list[t]] + mesh.normals()[list[t + 1]] + mesh.normals()[list[t + 2]];
                    // Zero is allowed, so a triangle with no area does not fail here.
                    ASSERT_GE(Vector3::Dot(face, normal), 0.0f) << mesh.name;
                }
                triangles += static_cast<int>(list.size() / 3);
                const auto& material = renderer->sharedMaterials()[static_cast<std::size_t>(s)];
                // Materials are counted by object and colours by value. Two separate white
                // materials in one room would give two against one and fail the comparison after
                // the loop.
                materials.insert(material.get());
                colours.insert(engine::Color32(material->color));
            }
        }
        EXPECT_LE(triangles, 3000) << room->itemIndex;
        // One material per colour within a room.
        EXPECT_EQ(materials.size(), colours.size()) << room->itemIndex;
    }
}

// First the cell limits for every piece, then the floor and walls against the cell, then the
// remaining pieces against the walls and the clear middle.
TEST_F(RoomAssetsTest, PiecesStayInTheirCellWithWallsAtTheBackAndLeft) {
    for (const ObjectItem* room : rooms.templates) {
        for (const MeshRenderer* renderer : room->GetComponentsInChildren<MeshRenderer>(true)) {
            const Bounds b = InRoom(*room, *renderer);
            const std::string& name = renderer->gameObject()->name;
            EXPECT_GT(b.min.x, -kHalf) << room->itemIndex << "/" << name;
            EXPECT_LT(b.max.x, kHalf) << room->itemIndex << "/" << name;
            EXPECT_GT(b.min.z, -kHalf) << room->itemIndex << "/" << name;
            EXPECT_LT(b.max.z, kHalf) << room->itemIndex << "/" << name;
            // The floor's upper face is at height 0, so its body hangs below; the 0.2 leaves space
            // for that.
            EXPECT_GE(b.min.y, -0.2f) << room->itemIndex << "/" << name;
            EXPECT_LE(b.max.y, RoomAssets::kWallHeight + 0.1f) << room->itemIndex << "/" << name;
        }
        const MeshRenderer* floor = Piece(*room, "Floor");
        const MeshRenderer* back = Piece(*room, "WallBack");
        const MeshRenderer* left = Piece(*room, "WallLeft");
        // The three pointers are dereferenced from here on, so a missing or renamed piece has to
        // end the test.
        ASSERT_TRUE(floor && back && left) << room->itemIndex;
        const Bounds f = InRoom(*room, *floor);
        EXPECT_NEAR(f.max.y, 0.0f, 1e-4f) << room->itemIndex;
        // Together with the cell limits above this leaves a narrow band: were a cell 4 wide, the
        // floor would have to be more than 3.88 and less than 4.
        EXPECT_GT(f.max.x - f.min.x, RoomAssets::kCellSize * 0.97f) << room->itemIndex;
        EXPECT_GT(f.max.z - f.min.z, RoomAssets::kCellSize * 0.97f) << room->itemIndex;
        // The back wall spans the width along the back edge; the left wall the depth along the
        // left edge; neither stands on the open front or right side.
        const Bounds bw = InRoom(*room, *back);
        // The back is towards +z and the left towards -x. Even the wall's innermost vertex, trim
        // included, must be in the outer 30 percent of the half cell: beyond 1.4 if the half were
        // 2.
        EXPECT_GT(bw.min.z, kHalf * 0.7f) << room->itemIndex;
        EXPECT_GT(bw.max.x - bw.min.x, RoomAssets::kCellSize * 0.97f) << room->itemIndex;
        const Bounds lw = InRoom(*room, *left);
        EXPECT_LT(lw.max.x, -kHalf * 0.7f) << room->itemIndex;
        // A smaller share than the back wall's 0.97, so the left wall may stop short of the cell's
        // edges.
        EXPECT_GT(lw.max.z - lw.min.z, RoomAssets::kCellSize * 0.7f) << room->itemIndex;
        EXPECT_GT(bw.max.y, 1.0f) << room->itemIndex;
        EXPECT_GT(lw.max.y, 1.0f) << room->itemIndex;
        // The walls stand on the floor: no face of a wall lies in a face of the floor, which
        // would flicker between the two where they meet. (The garden's hedges sink into the
        // grass, but they are rounded: their sides curve away from the floor's edge there.)
        if (room->itemIndex != "garden") {
            EXPECT_GE(bw.min.y, f.max.y - 1e-4f) << room->itemIndex;
            EXPECT_GE(lw.min.y, f.max.y - 1e-4f) << room->itemIndex;
        }
        // Every other piece keeps in front of the walls themselves (their first sub-mesh; the
        // trim along them may be overlapped by furniture standing against the wall).
        const float backFace = InRoom(*room, *back, 0).min.z;
        // Both faces are measured on sub-mesh 0, so a wall mesh must keep its body there; with the
        // trim first, the limit for furniture would move into the room.
        const float leftFace = InRoom(*room, *left, 0).max.x;
        for (const MeshRenderer* renderer : room->GetComponentsInChildren<MeshRenderer>(true)) {
            if (renderer == back || renderer == left || renderer == floor) continue;
            const Bounds b = InRoom(*room, *renderer);
            EXPECT_LE(b.max.z, backFace + 1e-4f) << room->itemIndex << "/" << renderer->gameObject()->name;
            EXPECT_GE(b.min.x, leftFace - 1e-4f) << room->itemIndex << "/" << renderer->gameObject()->name;
            // Where a character is put, only flat things lie.
            const float clear = RoomAssets::kClearHalf;
            // Two rectangles overlap when they overlap on both axes. With a clear half of 0.5, a
            // piece over x 0.3 to 1.2 and z 0.4 to 0.9 counts, while one starting at x 0.6 does
            // not. A rug larger than the square counts too, though none of its corners lies
            // inside.
            const bool overCentre = b.min.x < clear && b.max.x > -clear && b.min.z < clear && b.max.z > -clear;
            if (overCentre) {
                EXPECT_LT(b.max.y, 0.05f) << room->itemIndex << "/" << renderer->gameObject()->name;
            }
        }
    }
}

TEST_F(RoomAssetsTest, EachRoomHasItsOwnFloorColour) {
    std::set<std::string> floors;
    for (const ObjectItem* room : rooms.templates) {
        const MeshRenderer* floor = Piece(*room, "Floor");
        ASSERT_NE(floor, nullptr);
        // Colours are compared as hex text, so floors must differ by at least one step in an 8-bit
        // channel.
        floors.insert(engine::Color::ToHtmlStringRGB(floor->sharedMaterial()->color));
    }
    EXPECT_EQ(floors.size(), rooms.templates.size());
}

// Both sets exist side by side under one root and are compared by content, without tolerance.
// Anything random, or carried over from the first build into the second, would show up as a
// difference.
TEST_F(RoomAssetsTest, BuildingAgainGivesTheSameRooms) {
    const RoomAssets::Rooms again = RoomAssets::BuildRoomTemplates(templates->transform());
    ASSERT_EQ(again.templates.size(), rooms.templates.size());
    for (std::size_t i = 0; i < rooms.templates.size(); ++i) {
        const auto first = rooms.templates[i]->GetComponentsInChildren<MeshRenderer>(true);
        const auto second = again.templates[i]->GetComponentsInChildren<MeshRenderer>(true);
        ASSERT_EQ(first.size(), second.size());
        for (std::size_t r = 0; r < first.size(); ++r) {
            const engine::Mesh& a = *first[r]->GetComponent<MeshFilter>()->sharedMesh;
            const engine::Mesh& b = *second[r]->GetComponent<MeshFilter>()->sharedMesh;
            EXPECT_EQ(first[r]->gameObject()->name, second[r]->gameObject()->name);
            EXPECT_EQ(first[r]->transform()->localPosition(), second[r]->transform()->localPosition());
            EXPECT_EQ(a.vertices(), b.vertices()) << a.name;
            EXPECT_EQ(a.normals(), b.normals()) << a.name;
            // Stops on a mismatch, since the loops below ask both meshes for the same sub-mesh
            // numbers.
            ASSERT_EQ(a.subMeshCount(), b.subMeshCount());
            for (int s = 0; s < a.subMeshCount(); ++s) EXPECT_EQ(a.GetTriangles(s), b.GetTriangles(s)) << a.name;
            for (int s = 0; s < a.subMeshCount(); ++s)
                EXPECT_EQ(first[r]->sharedMaterials()[static_cast<std::size_t>(s)]->color,
                          second[r]->sharedMaterials()[static_cast<std::size_t>(s)]->color);
        }
        EXPECT_EQ(rooms.templates[i]->itemSprite->texture()->GetPixels32(), again.templates[i]->itemSprite->texture()->GetPixels32());
    }
}

// Placed side by side on the grid, copies keep their template's shared meshes and materials,
// and neighbours do not overlap.
TEST_F(RoomAssetsTest, CopiesOnTheGridShareMeshesAndDoNotOverlap) {
    auto house = HouseBuilder::BuildHouse(nullptr, HouseBuilder::SquareNeighbours(RoomAssets::kCellSize));
    ObjectItem* a = HouseBuilder::PlaceRoom(*rooms.templates[0], house.roomParent, Vector3::zero);
    // One cell to the right of the first room, so the two share the cell edge at x = kHalf.
    ObjectItem* b = HouseBuilder::PlaceRoom(*rooms.templates[5], house.roomParent, Vector3(RoomAssets::kCellSize, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->itemIndex, "bedroom");
    EXPECT_EQ(a->itemSprite, rooms.templates[0]->itemSprite);
    const auto originals = rooms.templates[0]->GetComponentsInChildren<MeshRenderer>(true);
    const auto copies = a->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_EQ(originals.size(), copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // Pointer equality: a copy holds the template's own mesh, not an equal one, so editing a
        // mesh through one copy would change the others.
        EXPECT_EQ(copies[i]->GetComponent<MeshFilter>()->sharedMesh, originals[i]->GetComponent<MeshFilter>()->sharedMesh);
        EXPECT_EQ(copies[i]->sharedMaterials(), originals[i]->sharedMaterials());
    }
    float maxA = -1e9f, minB = 1e9f;
    for (const MeshRenderer* r : copies) maxA = std::max(maxA, InRoom(*a, *r).max.x);
    // The second room is measured in the first one's axes. With a cell of 4, the first room's
    // largest x stays below 2 and the second's smallest above 2, so a gap must remain between
    // them.
    for (const MeshRenderer* r : b->GetComponentsInChildren<MeshRenderer>(true))
        minB = std::min(minB, InRoom(*a, *r).min.x);
    EXPECT_LT(maxA, minB);
}

}  // namespace

namespace {

// Each wall picture's canvas, sun and hill lie within its frame: seen from the room, nothing of
// it reaches past the frame's edges.
TEST(WallPictureTest, NothingStandsOutOfTheFrame) {
    for (const auto& [width, height] : std::vector<std::pair<float, float>>{{0.46f, 0.4f}, {0.6f, 0.42f}, {0.6f, 0.5f}}) {
        const auto mesh = app::assets::Furniture::Picture("picture", width, height);
        // The mesh is centred on its origin, so a width of 0.46 must span -0.23 to 0.23. The near
        // checks work both ways: the frame has to reach its edges and nothing may pass them. Depth
        // is not measured.
        EXPECT_NEAR(mesh->boundsMin().x, -width / 2, 1e-4f) << width << "x" << height;
        EXPECT_NEAR(mesh->boundsMax().x, width / 2, 1e-4f) << width << "x" << height;
        EXPECT_NEAR(mesh->boundsMin().y, -height / 2, 1e-4f) << width << "x" << height;
        EXPECT_NEAR(mesh->boundsMax().y, height / 2, 1e-4f) << width << "x" << height;
    }
}

}  // namespace
