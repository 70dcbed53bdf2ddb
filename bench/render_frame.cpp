// CPU cost of drawing one frame of a full house with the window backend: ten rooms of about two
// thousand triangles each in a dozen pieces, ten skinned characters (the game's own character
// template) whose arms and heads move every frame and two of whom are talking (blend-shape
// weights change every frame), and an interface overlay. Runs offscreen (SDL_VIDEODRIVER=offscreen);
// CH_RENDER_BENCH_SCREENSHOT=FILE writes the measured scene to a PNG.
//
// BM_RenderFrameSubmit times the backend's work alone: the scene walk, culling, sorting, uploads
// and GL calls. The software rasteriser's own work is flushed outside the timed part, so the
// figure is what the game's thread spends per frame. BM_RenderFrameFinished includes waiting for
// the finished picture, which on llvmpipe is the software rasteriser, not the game.
//
// On llvmpipe the software driver shades vertices on the calling thread, so even the submit
// figure is mostly the driver (about 20 ms here). GALLIUM_NOOP=1 swaps in Mesa's no-op driver,
// which keeps the GL front end but draws nothing: what is left is the game's own work plus the
// GL calls' bookkeeping, the figure a hardware driver comes close to (about 0.5 ms here).
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/assets/characters/CharacterAssets.h"
#include "engine/backend/sdl/GlFunctions.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/services/EngineServices.h"

namespace {

using namespace engine;

// A box made of n x n quads per face: 12 n^2 triangles.
std::shared_ptr<Mesh> Box(Vector3 size, int n) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;
    const Vector3 axes[3] = {Vector3::right, Vector3::up, Vector3::forward};
    const Vector3 half = size * 0.5f;
    for (int a = 0; a < 3; ++a) {
        for (float sign : {-1.0f, 1.0f}) {
            const Vector3 normal = axes[a] * sign;
            const Vector3 u = axes[(a + 1) % 3];
            const Vector3 w = axes[(a + 2) % 3];
            const auto base = static_cast<std::uint32_t>(v.size());
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    const float s = static_cast<float>(i) / n * 2.0f - 1.0f;
                    const float r = static_cast<float>(j) / n * 2.0f - 1.0f;
                    v.push_back(Vector3::Scale(normal + u * s + w * r, half));
                    uv.emplace_back(static_cast<float>(i) / n, static_cast<float>(j) / n);
                }
            }
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    const auto k = base + static_cast<std::uint32_t>(i * (n + 1) + j);
                    const auto n1 = static_cast<std::uint32_t>(n + 1);
                    // Clockwise seen from outside, the engine's front face, on either side.
                    if (sign < 0.0f) {
                        t.insert(t.end(), {k, k + 1, k + n1 + 1, k, k + n1 + 1, k + n1});
                    } else {
                        t.insert(t.end(), {k, k + n1 + 1, k + 1, k, k + n1, k + n1 + 1});
                    }
                }
            }
        }
    }
    mesh->SetVertices(v);
    mesh->SetUVs(uv);
    mesh->SetTriangles(t, 0);
    mesh->RecalculateNormals();
    return mesh;
}

GameObject* Piece(const char* name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                  const std::shared_ptr<Material>& material, Vector3 position) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

struct House {
    std::vector<SkinnedMeshRenderer*> bodies;
    std::vector<std::vector<Ref<Transform>>> skeletons;
};

// Rooms of 4 x 4 units on a 5 x 2 grid: a floor, two walls and eight pieces of furniture, about
// 1900 triangles a room.
void BuildRooms() {
    const auto floor = Box(Vector3(4, 0.1f, 4), 8);     // 768 triangles
    const auto wall = Box(Vector3(4, 2.5f, 0.1f), 5);   // 300
    const auto table = Box(Vector3(1, 0.6f, 0.6f), 2);  // 48
    const auto shelf = Box(Vector3(0.8f, 1.6f, 0.3f), 2);
    const auto sofa = Box(Vector3(1.6f, 0.5f, 0.7f), 3);  // 108
    const Color palette[] = {{0.93f, 0.82f, 0.68f}, {0.75f, 0.85f, 0.93f}, {0.85f, 0.93f, 0.78f}, {0.95f, 0.78f, 0.80f}};
    auto wood = std::make_shared<Material>("Wood", Color(0.62f, 0.44f, 0.28f));
    auto fabric = std::make_shared<Material>("Fabric", Color(0.35f, 0.50f, 0.75f));
    auto glass = std::make_shared<Material>("Glass", Color(0.8f, 0.9f, 1.0f, 0.35f));
    glass->transparent = true;
    GameObject* rooms = GameObject::Create("Rooms");
    for (int r = 0; r < 10; ++r) {
        GameObject* room = GameObject::Create("Room" + std::to_string(r), rooms->transform());
        room->transform()->SetPosition(Vector3(static_cast<float>(r % 5) * 4.5f - 9.0f, 0, static_cast<float>(r / 5) * 4.5f));
        auto wallMaterial = std::make_shared<Material>("Wall", palette[r % 4]);
        Piece("Floor", room->transform(), floor, wood, Vector3(0, -0.05f, 0));
        Piece("BackWall", room->transform(), wall, wallMaterial, Vector3(0, 1.25f, 2));
        Piece("SideWall", room->transform(), wall, wallMaterial, Vector3(-2, 1.25f, 0))
            ->transform()
            ->SetLocalEulerAngles(Vector3(0, 90, 0));
        Piece("Table", room->transform(), table, wood, Vector3(0.8f, 0.3f, 0.5f));
        Piece("Shelf", room->transform(), shelf, wood, Vector3(-1.5f, 0.8f, 1.6f));
        Piece("Sofa", room->transform(), sofa, fabric, Vector3(-0.6f, 0.25f, 1.2f));
        Piece("Window", room->transform(), table, glass, Vector3(1.0f, 1.5f, 1.9f));
        for (int k = 0; k < 4; ++k)
            Piece("Stool", room->transform(), table, fabric, Vector3(-1.2f + 0.8f * k, 0.2f, -1.2f))
                ->transform()
                ->SetLocalScale(Vector3(0.4f, 0.6f, 0.4f));
    }
}

void BuildCharacters(House& house) {
    GameObject* templates = GameObject::Create("Templates");
    templates->SetActive(false);
    auto catalogue = app::assets::CharacterAssets::BuildCatalogue(templates->transform());
    GameObject* original = app::assets::CharacterAssets::BuildCharacterTemplate(templates->transform(), catalogue);
    for (int c = 0; c < 10; ++c) {
        GameObject* character = Instantiate(original, nullptr);
        character->transform()->SetPosition(Vector3(static_cast<float>(c % 5) * 4.5f - 9.0f + 0.5f, 0,
                                                    static_cast<float>(c / 5) * 4.5f - 0.5f));
        auto renderers = character->GetComponentsInChildren<SkinnedMeshRenderer>();
        for (auto* r : renderers) {
            if (r->sharedMesh() && r->sharedMesh()->blendShapeCount() > 0) {
                house.bodies.push_back(r);
                house.skeletons.push_back(r->bones);
                break;
            }
        }
    }
}

void BuildInterface() {
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    for (int i = 0; i < 6; ++i) {
        GameObject* panel = GameObject::Create("Panel", canvasObject->transform());
        auto* rt = panel->AddComponent<RectTransform>();
        rt->SetAnchors(Vector2(0.5f, 1.0f), Vector2(0.5f, 1.0f));
        rt->SetSizeDelta(Vector2(900, 120));
        rt->SetAnchoredPosition(Vector2(0, -100.0f - 140.0f * i));
        panel->AddComponent<Image>()->color = Color(1, 1, 1, 0.8f);
        GameObject* label = GameObject::Create("Label", panel->transform());
        auto* lrt = label->AddComponent<RectTransform>();
        lrt->SetAnchors(Vector2::zero, Vector2::one);
        lrt->SetSizeDelta(Vector2::zero);
        auto* text = label->AddComponent<Text>();
        text->text = "<b>Companion</b> number " + std::to_string(i) + " is <color=#3366cc>happy</color>";
        text->fontSize = 48;
        text->color = Color::black;
    }
}

class RenderFixture {
public:
    RenderFixture() {
        Logger::SetStderr(false);
        app_ = std::make_unique<Application>();
        engine::AddEngineServices(*app_);
        app_->scenes().SetEmptyScene();
        SdlWindowOptions options;
        options.hidden = true;
        options.vsync = false;
        auto opened = SdlBackend::Create(*app_, options);
        if (!opened) {
            error_ = opened.error().text;
            return;
        }
        backend_ = std::move(opened).value();
        GameObject* cameraObject = GameObject::Create("Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition(Vector3(0, 14, -14));
        cameraObject->transform()->LookAt(Vector3(0, 0, 2));
        cameraObject->AddComponent<Camera>()->fieldOfView = 55.0f;
        GameObject* light = GameObject::Create("Sun");
        light->transform()->SetEulerAngles(Vector3(50, -30, 0));
        light->AddComponent<Light>();
        BuildRooms();
        BuildCharacters(house_);
        BuildInterface();
        // The first frames upload every mesh and glyph; the measurement is of the frames after.
        for (int i = 0; i < 3; ++i) app_->Step(1.0f / 60.0f);
        // To see what is being measured: CH_RENDER_BENCH_SCREENSHOT=house.png bench_render_frame
        if (const char* path = std::getenv("CH_RENDER_BENCH_SCREENSHOT")) {
            if (auto shot = backend_->SaveScreenshot(path); !shot) LogError(shot.error().text);
        }
    }
    ~RenderFixture() {
        backend_.reset();
        app_.reset();
        Logger::SetStderr(true);
    }

    bool ok() const { return backend_ != nullptr; }
    const std::string& error() const { return error_; }
    SdlBackend& backend() { return *backend_; }
    const House& house() const { return house_; }

    // What an animated frame changes: every character's arms and head move, two of them talk.
    void Animate(int frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        for (std::size_t c = 0; c < house_.skeletons.size(); ++c) {
            const auto& bones = house_.skeletons[c];
            const float phase = t * 3.0f + static_cast<float>(c);
            for (int index : {4, 5, 8}) {
                if (index >= static_cast<int>(bones.size()) || !bones[static_cast<std::size_t>(index)]) continue;
                bones[static_cast<std::size_t>(index)]->SetLocalEulerAngles(Vector3(0, 0, 20.0f * std::sin(phase)));
            }
        }
        for (std::size_t c = 0; c < 2 && c < house_.bodies.size(); ++c) {
            SkinnedMeshRenderer* body = house_.bodies[c];
            body->SetBlendShapeWeight(0, 50.0f + 50.0f * std::sin(t * 12.0f + static_cast<float>(c)));
        }
    }

private:
    std::unique_ptr<Application> app_;
    std::unique_ptr<SdlBackend> backend_;
    std::string error_;
    House house_;
};

RenderFixture& Fixture() {
    static RenderFixture fixture;
    return fixture;
}

void Report(benchmark::State& state, RenderFixture& f) {
    const auto& stats = f.backend().stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["renderers"] = stats.renderers;
    state.counters["culled"] = stats.culled;
    state.counters["ui_quads"] = static_cast<double>(stats.interfaceQuads);
    state.counters["characters"] = static_cast<double>(f.house().bodies.size());
}

void BM_RenderFrameSubmit(benchmark::State& state) {
    RenderFixture& f = Fixture();
    if (!f.ok()) {
        state.SkipWithError(("no GL context: " + f.error()).c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        f.Animate(frame++);
        f.backend().DrawFrame();
        state.PauseTiming();
        gl::Finish();
        state.ResumeTiming();
    }
    Report(state, f);
}

void BM_RenderFrameFinished(benchmark::State& state) {
    RenderFixture& f = Fixture();
    if (!f.ok()) {
        state.SkipWithError(("no GL context: " + f.error()).c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        f.Animate(frame++);
        f.backend().DrawFrame();
        gl::Finish();
    }
    Report(state, f);
}

}  // namespace

BENCHMARK(BM_RenderFrameSubmit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameFinished)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
