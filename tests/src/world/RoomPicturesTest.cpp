#include "src/world/RoomPictures.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "tests/src/game/RoomBuildingFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Scripts::UI::Build::RoomPictures;

// A box mesh from lo to hi (only its corners matter for framing).
std::shared_ptr<engine::Mesh> Box(const Vector3& lo, const Vector3& hi) {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<Vector3> v;
    for (int c = 0; c < 8; ++c) v.emplace_back(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
    mesh->SetVertices(v);
    mesh->SetTriangles({0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7}, 0);
    return mesh;
}

class RoomPicturesTest : public testing_support::RoomBuildingTest {
protected:
    void SetUp() override {
        BuildScene(1);
        GameObject* holder = GameObject::Create("PictureCamera", hall->transform()->parent());
        // The house view's way of looking: from the front right, above.
        holder->transform()->SetPosition(Vector3(4.6f, 3.4f, -6.8f));
        holder->transform()->LookAt(Vector3(0, 0.8f, 0));
        camera = holder->AddComponent<engine::Camera>();
        camera->fieldOfView = 45;
        camera->targetTexture = std::make_shared<engine::RenderTexture>(256, 256);
        pictures = screen->gameObject()->AddComponent<RoomPictures>();
        pictures->pictureCamera = camera;
        for (auto* room : {hall, kitchen}) {
            room->itemSprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4));
            painted.push_back(room->itemSprite);
        }
    }

    // A piece of furniture from lo to hi under the room, in room coordinates.
    void Furnish(GameObject* room, const Vector3& lo, const Vector3& hi, bool active = true) {
        GameObject* piece = GameObject::Create("Piece", room->transform());
        piece->AddComponent<engine::MeshFilter>()->sharedMesh = Box(lo, hi);
        piece->AddComponent<engine::MeshRenderer>();
        piece->SetActive(active);
    }

    engine::Camera* camera = nullptr;
    RoomPictures* pictures = nullptr;
    std::vector<std::shared_ptr<engine::Sprite>> painted;
};

// A run without a renderer keeps the painted pictures, says so once, and never tries again.
TEST_F(RoomPicturesTest, WithoutARendererTheRoomsKeepTheirPaintedPicturesAndOneLineSaysSo) {
    screen->Open(true);
    EXPECT_EQ(hall->itemSprite, painted[0]);
    EXPECT_EQ(kitchen->itemSprite, painted[1]);
    EXPECT_EQ(pictures->PictureOf(*hall), nullptr);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "room pictures: this run draws nothing"));
    EXPECT_EQ(log().Warnings(), 0);
    EXPECT_EQ(log().Errors(), 0);

    log().Clear();
    screen->Open(false);
    StepSeconds(1);
    screen->Open(true);
    EXPECT_EQ(pictures->DrawPictures(), 0);
    EXPECT_FALSE(log().Contains("room pictures"));
}

// The whole room, inactive pieces and all, fits the picture inside the margin, in the middle,
// and fills it along one side: wherever the room stands and whatever its shape.
TEST_F(RoomPicturesTest, FramingFitsTheWholeRoomCentredInsideTheMargin) {
    struct Case {
        const char* what;
        Vector3 at;
        Vector3 lo, hi;
        bool active;
    };
    const Case cases[] = {
        {"a room cell at the origin", Vector3::zero, Vector3(-2, -0.1f, -2), Vector3(2, 2.4f, 2), true},
        {"far from the origin", Vector3(40, -3, 12), Vector3(-2, -0.1f, -2), Vector3(2, 2.4f, 2), true},
        {"a tall tree", Vector3::zero, Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 5, 0.5f), true},
        {"a long low bench, switched off", Vector3::zero, Vector3(-3, 0, -0.2f), Vector3(3, 0.4f, 0.2f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* room = GameObject::Create("Room", hall->transform()->parent());
        room->transform()->SetPosition(c.at);
        Furnish(room, c.lo, c.hi, c.active);
        pictures->Frame(*camera, *room);

        float minX = 1, maxX = 0, minY = 1, maxY = 0;
        for (int k = 0; k < 8; ++k) {
            const Vector3 corner = c.at + Vector3(k & 1 ? c.hi.x : c.lo.x, k & 2 ? c.hi.y : c.lo.y, k & 4 ? c.hi.z : c.lo.z);
            const Vector3 v = camera->WorldToViewportPoint(corner);
            EXPECT_GT(v.z, camera->nearClipPlane);
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        const float m = pictures->margin;
        EXPECT_GE(minX, m - 0.01f);
        EXPECT_LE(maxX, 1 - m + 0.01f);
        EXPECT_GE(minY, m - 0.01f);
        EXPECT_LE(maxY, 1 - m + 0.01f);
        EXPECT_NEAR((minX + maxX) * 0.5f, 0.5f, 0.02f);
        EXPECT_NEAR((minY + maxY) * 0.5f, 0.5f, 0.02f);
        EXPECT_GT(std::max(maxX - minX, maxY - minY), 1 - 2 * m - 0.08f) << "the room fills the picture";
        // The camera keeps its own way of looking; only where it stands changes.
        EXPECT_LT(Vector3::Angle(camera->transform()->forward(), Vector3(0, 0.8f, 0) - Vector3(4.6f, 3.4f, -6.8f)), 0.01f);
        engine::Destroy(room);
    }
}

}  // namespace
