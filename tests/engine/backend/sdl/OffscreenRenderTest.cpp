// Cameras drawing into target textures through the window backend (offscreen in CI): what the
// room pictures and any other picture of the scene are made with.
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenRender.h"
#include "engine/render/RenderTexture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestMeshes.h"
#include "tests/support/HiddenWindow.h"

namespace engine {
namespace {

constexpr int kSide = 64;
const Color kSky(0.2f, 0.3f, 0.8f);
const Color kFrameSky(0.1f, 0.1f, 0.1f);

// The distance between two colours, channel by channel, at its largest.
float Gap(const Color& a, const Color& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// A window-backed engine with a tiny room template (a green floor, a red back wall) under an
// inactive root, and a picture camera in front of it, above, on an inactive object.
class OffscreenRenderTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        auto opened = testing_support::OpenHiddenWindow(app(), 120, 160);
        if (!opened) GTEST_SKIP() << "no OpenGL 3.3 core context could be created here: " << opened.error().text;
        backend = std::move(opened).value();
        GameObject::Create("Light")->AddComponent<Light>()->transform()->SetEulerAngles(Vector3(50, -30, 0));
        templates = GameObject::Create("Templates");
        templates->SetActive(false);
        room = Room("Room", Color(0.2f, 0.8f, 0.2f));

        GameObject* holder = GameObject::Create("PictureCamera", templates->transform());
        holder->transform()->SetPosition(Vector3(0, 4, -6));
        holder->transform()->LookAt(Vector3(0, 0.6f, 0));
        picture = holder->AddComponent<Camera>();
        picture->backgroundColor = kSky;
        picture->targetTexture = std::make_shared<RenderTexture>(kSide, kSide);
    }
    void TearDown() override {
        backend.reset();
        testing_support::EngineTest::TearDown();
    }

    GameObject* Room(const char* name, const Color& floorColour) {
        GameObject* r = GameObject::Create(name, templates->transform());
        Piece(r, "Floor", Vector3(0, -0.05f, 0), Vector3(4, 0.1f, 4), floorColour);
        Piece(r, "Wall", Vector3(0, 1.2f, 2), Vector3(4, 2.4f, 0.1f), Color(0.85f, 0.15f, 0.1f));
        return r;
    }
    static GameObject* Piece(GameObject* parent, const char* name, Vector3 at, Vector3 size, Color colour) {
        GameObject* go = GameObject::Create(name, parent->transform());
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalScale(size);
        go->AddComponent<MeshFilter>()->sharedMesh = testing_support::CubeMesh();
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(name, colour));
        return go;
    }

    Texture2D Draw(const GameObject* only) {
        const auto done = picture->Render(only);
        EXPECT_TRUE(done) << (done ? "" : done.error().text);
        return *picture->targetTexture->texture();
    }
    // Where a world point of the room lands in the picture.
    Color At(const Texture2D& shot, const Vector3& world) const {
        const Vector3 p = picture->WorldToScreenPoint(world);
        return shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::unique_ptr<SdlBackend> backend;
    GameObject* templates = nullptr;
    GameObject* room = nullptr;
    Camera* picture = nullptr;
};

TEST_F(OffscreenRenderTest, AnInactiveTemplateIsDrawnFramedAsTheCameraSeesIt) {
    ASSERT_TRUE(OffscreenRender::Available());
    const Texture2D shot = Draw(room);
    ASSERT_EQ(shot.width(), kSide);
    EXPECT_EQ(picture->targetTexture->drawCount(), 1);

    // The floor fills the lower part, the wall the upper part, the sky the top corners.
    const Color floor = At(shot, Vector3(0, 0, -1.0f));
    const Color wall = At(shot, Vector3(0, 1.8f, 1.9f));
    EXPECT_LT(picture->WorldToViewportPoint(Vector3(0, 0, -1.0f)).y, 0.5f);
    EXPECT_GT(floor.g, floor.r + 0.25f) << floor;
    EXPECT_GT(wall.r, wall.g + 0.25f) << wall;
    for (const int x : {1, kSide - 2}) EXPECT_LT(Gap(shot.GetPixel(x, kSide - 2), kSky), 0.02f) << "corner " << x;
    // Lit like the scene: shaded, not the flat material colour.
    EXPECT_GT(Gap(floor, Color(0.2f, 0.8f, 0.2f)), 0.01f);
}

TEST_F(OffscreenRenderTest, TwoTemplatesGiveTwoPictures) {
    GameObject* other = Room("Other", Color(0.9f, 0.8f, 0.3f));
    const Texture2D first = Draw(room);
    const Texture2D second = Draw(other);
    EXPECT_EQ(picture->targetTexture->drawCount(), 2);
    int differing = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) differing += Gap(first.GetPixel(x, y), second.GetPixel(x, y)) > 0.1f;
    EXPECT_GT(differing, kSide * kSide / 8) << "the floors differ, and they fill a good part of the picture";
    const Color floor = At(second, Vector3(0, 0, -1.0f));
    EXPECT_GT(floor.r, floor.b + 0.25f) << floor;
}

// Only the tree asked for: the live scene in front of the camera is left out, and the parts of
// the tree switched off themselves stay hidden.
TEST_F(OffscreenRenderTest, OnlyTheTreeAskedForIsDrawnAndItsHiddenPartsStayHidden) {
    GameObject* blocker = Piece(GameObject::Create("Live"), "Blocker", Vector3(0, 1, -3), Vector3(3, 3, 0.2f), Color::white);
    Texture2D shot = Draw(room);
    EXPECT_GT(At(shot, Vector3(0, 0, -1.0f)).g, 0.5f) << "the live blocker is not in the room's picture";

    // The whole active scene: the blocker is, the inactive template is not.
    shot = Draw(nullptr);
    const Color centre = shot.GetPixel(kSide / 2, kSide / 2);
    EXPECT_GT(std::min({centre.r, centre.g, centre.b}), 0.6f) << centre;
    Destroy(blocker->transform()->parent()->gameObject());

    room->transform()->Find("Floor")->gameObject()->SetActive(false);
    shot = Draw(room);
    EXPECT_LT(Gap(At(shot, Vector3(0, 0, -1.0f)), kSky), 0.02f) << "the floor switched off is not drawn";
}

// A camera with a target draws only when asked: live, it leaves the frame to the main camera.
TEST_F(OffscreenRenderTest, ALiveCameraWithATargetStaysOutOfTheFrame) {
    GameObject* mainObject = GameObject::Create("Main Camera");
    mainObject->tag = "MainCamera";
    mainObject->AddComponent<Camera>()->backgroundColor = kFrameSky;
    GameObject* live = GameObject::Create("LivePicture");
    Camera* camera = live->AddComponent<Camera>();
    camera->depth = 5;
    camera->backgroundColor = kSky;
    camera->targetTexture = std::make_shared<RenderTexture>(8, 8);
    Step();
    // Drawn into the frame, it would cover the frame's corner as large as its target.
    const Texture2D frame = backend->CaptureFrame();
    EXPECT_LT(Gap(frame.GetPixel(3, 3), kFrameSky), 0.02f) << frame.GetPixel(3, 3);
    EXPECT_EQ(camera->targetTexture->drawCount(), 0);
    EXPECT_EQ(backend->stats().frames, 1);

    // Drawn between frames, it leaves the last frame as it was.
    ASSERT_TRUE(camera->Render());
    EXPECT_EQ(camera->targetTexture->drawCount(), 1);
    EXPECT_LT(Gap(backend->CaptureFrame().GetPixel(3, 3), kFrameSky), 0.02f);
    EXPECT_LT(Gap(camera->targetTexture->texture()->GetPixel(4, 4), kSky), 0.02f);
}

TEST_F(OffscreenRenderTest, TheDrawerLeavesWithTheBackend) {
    ASSERT_TRUE(OffscreenRender::Available());
    backend.reset();
    EXPECT_FALSE(OffscreenRender::Available());
    const auto done = picture->Render(room);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().kind, ErrorKind::Unavailable);
}

}  // namespace
}  // namespace engine
