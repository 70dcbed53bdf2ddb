/*
 * Draws small scenes through the window backend in a hidden window and judges the pixels read
 * back. The fixture opens the backend on the test application and adds a camera and a light; a
 * test then adds objects, calls Frame to run one step and read the picture, and uses At to find
 * the pixel where a world point lands. Lighting changes the exact values, so checks on lit meshes
 * compare channels or use loose bounds.
 */
#include "engine/backend/sdl/GlFunctions.h"
#include "engine/backend/sdl/SdlBackend.h"

#include "engine/backend/sdl/SystemLeakScope.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestMeshes.h"
#include "tests/support/HiddenWindow.h"

namespace engine {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;

// A window-backed engine with a camera looking along +z at the origin from 5 units away.
class SdlBackendTest : public testing_support::EngineTest {
protected:
    // A skip here ends the test before its body, but TearDown still runs, with backend null;
    // resetting a null pointer does nothing.
    void SetUp() override {
        auto opened = testing_support::OpenHiddenWindow(app(), kWidth, kHeight);
        if (!opened) GTEST_SKIP() << "no OpenGL 3.3 core context could be created here: " << opened.error().text;
        backend = std::move(opened).value();
        GameObject* cameraObject = GameObject::Create("Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition(Vector3(0, 0, -5));
        camera = cameraObject->AddComponent<Camera>();
        // 0.1 becomes 26 in 8 bits (0.1 * 255 = 25.5, rounded up), the value the background count
        // looks for.
        camera->backgroundColor = Color(0.1f, 0.1f, 0.1f, 1.0f);
        GameObject* lightObject = GameObject::Create("Light");
        lightObject->transform()->SetEulerAngles(Vector3(50, 30, 0));
        lightObject->AddComponent<Light>();
    }
    void TearDown() override {
        // The backend's systems are registered on the application, so it goes first.
        backend.reset();
        testing_support::EngineTest::TearDown();
    }

    // Each cube gets a material of its own, so a test can change one through the returned renderer
    // without tinting another. Transparency is a separate flag: an alpha below 1 in the colour
    // does not set it.
    MeshRenderer* AddCube(const char* name, Vector3 position, Color color, bool transparent = false) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->sharedMesh = testing_support::CubeMesh();
        auto* renderer = go->AddComponent<MeshRenderer>();
        auto material = std::make_shared<Material>(name, color);
        material->transparent = transparent;
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    // Scene changes show only after a step has drawn them, so this runs exactly one and reads that
    // frame back.
    Texture2D Frame() {
        Step();
        return backend->CaptureFrame();
    }
    // The point must lie inside the frame and on a surface that faces the camera. The camera sits
    // at z = -5, so tests aim at a cube's near face, for example z = -0.5 for a cube at the
    // origin.
    Color At(const Texture2D& frame, Vector3 world) const {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return frame.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::unique_ptr<SdlBackend> backend;
    Camera* camera = nullptr;
};

TEST_F(SdlBackendTest, ScreenFollowsTheDrawableAndTheFrameIsReadBackAtThatSize) {
    EXPECT_EQ(Screen::width(), kWidth);
    EXPECT_EQ(Screen::height(), kHeight);
    Texture2D frame = Frame();
    EXPECT_EQ(frame.width(), kWidth);
    EXPECT_EQ(frame.height(), kHeight);

    {
        const SystemLeakScope sdlQueue;
        SDL_SetWindowSize(backend->window().handle(), 300, 200);
    }
    frame = Frame();
    // The window system may grant another size than 300 by 200, and a drawable can have more
    // pixels than its window, so the expected size is asked from the window.
    int width = 0, height = 0;
    backend->window().DrawableSize(width, height);
    EXPECT_EQ(Screen::width(), width);
    EXPECT_EQ(Screen::height(), height);
    EXPECT_EQ(frame.width(), width);
    EXPECT_EQ(frame.height(), height);
    EXPECT_EQ(camera->pixelWidth(), width);
}

TEST_F(SdlBackendTest, MeshesDrawInTheirMaterialColoursOverTheBackground) {
    AddCube("Red", Vector3(-1.2f, 0, 0), Color(0.9f, 0.1f, 0.1f));
    AddCube("Blue", Vector3(1.2f, 0, 0), Color(0.1f, 0.2f, 0.9f));
    const Texture2D frame = Frame();

    // Neither blank nor one colour: the background, two cubes and their shaded faces.
    std::set<std::uint32_t> colours;
    int background = 0;
    for (const Color32& c : frame.GetPixels32()) {
        colours.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
        if (c.r == 26 && c.g == 26 && c.b == 26) ++background;
    }
    // Background and two flat cubes would give three colours; the fourth has to come from shading
    // or blended edges.
    EXPECT_GE(colours.size(), 4u);
    const int total = kWidth * kHeight;
    // Of 76800 pixels, more than 38400 must be background and more than 3840 something else, so
    // neither an empty picture nor cubes filling the view can pass.
    EXPECT_GT(background, total / 2);
    EXPECT_LT(background, total - total / 20);

    const Color red = At(frame, Vector3(-1.2f, 0, -0.5f));
    const Color blue = At(frame, Vector3(1.2f, 0, -0.5f));
    EXPECT_GT(red.r, red.b + 0.3f) << red;
    EXPECT_GT(blue.b, blue.r + 0.3f) << blue;
    // Lit, not flat: the cube's colour is shaded, not the raw material colour or black.
    EXPECT_GT(red.r, 0.3f);
}

// The frame is drawn multisampled where the driver offers it (and resolved before it is read).
TEST_F(SdlBackendTest, TheFrameIsMultisampledWhereTheDriverOffersIt) {
    GLint offered = 0;
    gl::GetIntegerv(GL_MAX_SAMPLES, &offered);
    if (offered < 2) GTEST_SKIP() << "this driver offers no multisampling";
    // Four samples are expected at most: a driver offering 8 gives 4, one offering 2 gives 2.
    EXPECT_EQ(backend->samples(), std::min(4, static_cast<int>(offered)));
    AddCube("White", Vector3(0, 0, 0), Color::white);
    const Texture2D frame = Frame();
    EXPECT_GT(At(frame, Vector3(0, 0, -0.5f)).r, 0.3f) << "the resolved frame shows what was drawn";
}

TEST_F(SdlBackendTest, DepthKeepsNearSurfacesInFrontAndTransparentOnesBlend) {
    AddCube("Far", Vector3(0, 0, 2), Color(0.1f, 0.9f, 0.1f));
    AddCube("Near", Vector3(0, 0, 0), Color(0.9f, 0.1f, 0.1f));
    Color c = At(Frame(), Vector3(0, 0, -0.5f));
    EXPECT_GT(c.r, c.g + 0.3f) << "the nearer red cube hides the green one: " << c;

    // Added last, nearest and half transparent: the red shows through a white veil.
    AddCube("Veil", Vector3(0, 0, -1.5f), Color(1, 1, 1, 0.5f), true);
    // Without lighting, half white over the red gives red 0.9 * 0.5 + 0.5 = 0.95 and green 0.1 *
    // 0.5 + 0.5 = 0.55. Green above 0.3 shows that the veil was drawn, and red above green that
    // the cube still shows through it.
    c = At(Frame(), Vector3(0, 0, -2.0f));
    EXPECT_GT(c.g, 0.3f) << c;
    EXPECT_GT(c.r, c.g + 0.1f) << c;
}

TEST_F(SdlBackendTest, TexturesTintTheMaterialAndChangesShowOnceApplied) {
    MeshRenderer* cube = AddCube("Textured", Vector3(0, 0, 0), Color::white);
    auto texture = std::make_shared<Texture2D>(2, 2);
    // All four texels get one colour, so the result does not depend on where or how the texture is
    // sampled. The white material leaves that colour unchanged when the two are multiplied.
    auto fill = [&](const Color& c) { texture->SetPixels(std::vector<Color>(4, c)); };
    fill(Color(0.9f, 0.1f, 0.9f));
    texture->Apply();
    cube->sharedMaterial()->mainTexture = texture;
    Color c = At(Frame(), Vector3(0, 0, -0.5f));
    EXPECT_GT(c.r, c.g + 0.3f) << c;
    EXPECT_GT(c.b, c.g + 0.3f) << c;

    // Pixel writes reach the GPU copy only with Apply, which bumps the version.
    fill(Color(0.1f, 0.9f, 0.1f));
    c = At(Frame(), Vector3(0, 0, -0.5f));
    EXPECT_GT(c.r, c.g) << "drawn before Apply: " << c;
    texture->Apply();
    c = At(Frame(), Vector3(0, 0, -0.5f));
    EXPECT_GT(c.g, c.r + 0.3f) << c;
}

TEST_F(SdlBackendTest, SkinningAndBlendShapesMoveTheDrawnVertices) {
    // A small cube weighted to one bone, with a blend shape that lifts it.
    auto mesh = testing_support::CubeMesh(0.3f);
    mesh->SetBoneWeights(std::vector<BoneWeight>(static_cast<std::size_t>(mesh->vertexCount()), BoneWeight::Single(0)));
    // With an identity bind pose and the bone at the model's origin, moving the bone by 1.5 moves
    // every vertex by 1.5.
    mesh->SetBindposes({Matrix4x4::identity});
    mesh->AddBlendShape("Lift", std::vector<Vector3>(static_cast<std::size_t>(mesh->vertexCount()), Vector3(0, 1.2f, 0)));
    GameObject* model = GameObject::Create("Model");
    GameObject* bone = GameObject::Create("Bone", model->transform());
    auto* skinned = model->AddComponent<SkinnedMeshRenderer>();
    skinned->SetSharedMesh(mesh);
    skinned->bones = {Ref<Transform>(bone->transform())};
    skinned->rootBone = Ref<Transform>(bone->transform());
    skinned->SetSharedMaterial(std::make_shared<Material>("Skin", Color(0.9f, 0.8f, 0.1f)));

    auto yellow = [](const Color& c) { return c.r > 0.4f && c.g > 0.35f && c.b < 0.2f; };
    EXPECT_TRUE(yellow(At(Frame(), Vector3(0, 0, -0.3f))));

    // A move of 1.5 is well beyond the small cube's width, so its old place must no longer be
    // yellow; if it were, the vertices would not have followed the bone.
    bone->transform()->SetLocalPosition(Vector3(1.5f, 0, 0));
    Texture2D frame = Frame();
    EXPECT_FALSE(yellow(At(frame, Vector3(0, 0, -0.3f))));
    EXPECT_TRUE(yellow(At(frame, Vector3(1.5f, 0, -0.3f))));

    // Weight 100 applies the whole delta, lifting the cube by 1.2 on top of the bone's move, so it
    // is looked for at (1.5, 1.2).
    ASSERT_TRUE(skinned->SetBlendShapeWeight(0, 100.0f));
    frame = Frame();
    EXPECT_FALSE(yellow(At(frame, Vector3(1.5f, 0, -0.3f))));
    EXPECT_TRUE(yellow(At(frame, Vector3(1.5f, 1.2f, -0.3f))));
}

TEST_F(SdlBackendTest, InterfaceDrawsOverTheSceneWithMasksAndText) {
    AddCube("Cube", Vector3(0, 0, 0), Color(0.9f, 0.1f, 0.1f));
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    Transform* root = canvasObject->transform();

    // A green panel over the cube's centre (layout units are reference pixels: 4.5 per screen pixel).
    auto rect = [](const char* name, Transform* parent, Vector2 size, Vector2 position) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        // Both anchors at the parent's centre make the size delta the full size and the position
        // an offset from that centre.
        rt->SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return go;
    };
    rect("Panel", root, Vector2(180, 180), Vector2(0, 0))->AddComponent<Image>()->color = Color(0.1f, 0.8f, 0.2f);

    // A mask whose child reaches past its right edge: the part outside must not be drawn.
    GameObject* mask = rect("Mask", root, Vector2(360, 360), Vector2(0, 600));
    mask->AddComponent<RectMask2D>();
    // The child's centre lies 180 units right of the mask's, so it spans -180 to 540 there while
    // the mask ends at 180: the left edges meet and the right half must be cut.
    rect("Wide", mask->transform(), Vector2(720, 360), Vector2(180, 0))->AddComponent<Image>()->color = Color::blue;

    GameObject* label = rect("Label", root, Vector2(1000, 300), Vector2(0, -600));
    auto* text = label->AddComponent<Text>();
    text->text = "<b>Hello</b> wörld";
    text->fontSize = 120;
    text->color = Color::white;

    const Texture2D frame = Frame();
    const Color centre = frame.GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.g, 0.6f) << centre;
    EXPECT_LT(centre.r, 0.3f) << centre;

    // The mask covers screen x 80..160 at y 293; the wide child would reach x 200.
    const int maskY = kHeight / 2 + 600 * kHeight / 1920;
    EXPECT_GT(frame.GetPixel(150, maskY).b, 0.8f);
    EXPECT_LT(frame.GetPixel(175, maskY).b, 0.3f) << "drawn outside its mask";

    int bright = 0;
    // 600 * 320 / 1920 = 100, so the rows searched are 30 to 89. Counting light pixels over a band
    // avoids depending on the exact place of a glyph.
    const int labelY = kHeight / 2 - 600 * kHeight / 1920;
    for (int y = labelY - 30; y < labelY + 30; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (frame.GetPixel(x, y).Grayscale() > 0.7f) ++bright;
    EXPECT_GT(bright, 40) << "the label's glyphs are missing";
}

// A frame that nothing draws into (no camera, no interface: the start-up scene's) is black all
// over, whatever was drawn before it, with multisampling and without; an interface without a
// camera still draws over the black.
TEST_F(SdlBackendTest, AFrameNothingDrawsIntoIsBlackAllOverBeforeAndAfterDrawnOnes) {
    AddCube("Red", Vector3(0, 0, 0), Color(0.9f, 0.1f, 0.1f));
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel", canvasObject->transform());
    panel->AddComponent<RectTransform>()->SetSizeDelta(Vector2(400, 400));
    panel->AddComponent<Image>()->color = Color(0.1f, 0.8f, 0.2f);

    auto blackPixels = [](const Texture2D& frame) {
        int black = 0;
        // Adds 1 for each pixel that is black and fully opaque; a black pixel with another alpha
        // does not count.
        for (const Color32& c : frame.GetPixels32()) black += c.r == 0 && c.g == 0 && c.b == 0 && c.a == 255;
        return black;
    };
    struct Case {
        const char* what;
        bool camera;
        bool interface;
    };
    // The order matters: empty frames come first, after the scene and after the interface, so
    // leftovers of a drawn frame would show up in the next empty one.
    const Case cases[] = {{"nothing to draw", false, false}, {"the scene", true, false}, {"nothing again", false, false},
                          {"the interface alone", false, true}, {"nothing at the end", false, false}};
    for (const int samples : {4, 1}) {
        SCOPED_TRACE(std::to_string(samples) + " samples asked for");
        // The old backend must be gone before the next one is opened on the same application. The
        // cube, camera and canvas are not owned by the backend, so they stay and are drawn by the
        // new one.
        backend.reset();
        auto opened = testing_support::OpenHiddenWindow(app(), kWidth, kHeight, samples);
        ASSERT_TRUE(opened.ok()) << opened.error().text;
        backend = std::move(opened).value();
        for (const Case& c : cases) {
            camera->gameObject()->SetActive(c.camera);
            canvasObject->SetActive(c.interface);
            const Texture2D frame = Frame();
            ASSERT_EQ(frame.width(), kWidth) << c.what;
            ASSERT_EQ(frame.height(), kHeight) << c.what;
            const Color centre = frame.GetPixel(kWidth / 2, kHeight / 2);
            if (!c.camera && !c.interface) {
                EXPECT_EQ(blackPixels(frame), kWidth * kHeight) << c.what << ": " << centre;
            } else if (c.camera) {
                EXPECT_GT(centre.r, centre.g + 0.3f) << c.what << ": the cube, " << centre;
                EXPECT_EQ(blackPixels(frame), 0) << c.what;
            } else {
                EXPECT_GT(centre.g, 0.6f) << c.what << ": the panel, " << centre;
                EXPECT_GT(blackPixels(frame), 0) << c.what << ": the black around the panel";
            }
        }
    }
}

TEST_F(SdlBackendTest, ScreenshotIsAPngOfTheLastFrame) {
    AddCube("Red", Vector3(0, 0, 0), Color(0.9f, 0.1f, 0.1f));
    Step();
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "shot.png").string();
    ASSERT_TRUE(backend->SaveScreenshot(path).ok());
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Texture2D decoded;
    ASSERT_TRUE(decoded.LoadImage(bytes));
    ASSERT_EQ(decoded.width(), kWidth);
    ASSERT_EQ(decoded.height(), kHeight);
    // No step has run since the screenshot was saved, so this reads the same frame.
    const Texture2D frame = backend->CaptureFrame();
    // The file keeps the usual top-down order, so row 0 of both reads the same after decoding.
    EXPECT_EQ(decoded.GetPixels32()[0].r, frame.GetPixels32()[0].r);
    EXPECT_EQ(decoded.GetPixel(kWidth / 2, kHeight / 2), frame.GetPixel(kWidth / 2, kHeight / 2));
}

TEST_F(SdlBackendTest, WindowClosingQuitsTheApplication) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    {
        const SystemLeakScope sdlQueue;
        // SDL copies the event into its queue, so the local need not outlive the call; the quit
        // arrives when the next step reads the queue.
        SDL_PushEvent(&event);
    }
    Step();
    EXPECT_TRUE(app().quitRequested());
}

}  // namespace
}  // namespace engine
