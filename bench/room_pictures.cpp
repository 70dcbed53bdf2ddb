// What the room panel's pictures cost, once per run, when the building screen first opens: the
// six room templates drawn by the window backend into 256 x 256 targets (framed, drawn with 4
// samples a pixel, read back), beside the software painting every run does when the templates are
// built (RoomSnapshot, 128 x 128), which is what a headless run shows. Runs offscreen
// (SDL_VIDEODRIVER=offscreen); on llvmpipe the drawing is the software rasteriser's work.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/assets/rooms/RoomAssets.h"
#include "app/assets/rooms/RoomSnapshot.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/services/EngineServices.h"
#include "src/world/RoomPictures.h"

namespace {

using namespace engine;
using app::assets::RoomAssets;

class PictureFixture {
public:
    PictureFixture() {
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
        GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles(Vector3(50, -30, 0));
        GameObject* templates = GameObject::Create("Templates");
        templates->SetActive(false);
        rooms_ = RoomAssets::BuildRoomTemplates(templates->transform());
        // The house view's way of looking, as scene 1 sets up the picture camera.
        GameObject* eye = GameObject::Create("PictureCamera", templates->transform());
        eye->transform()->SetPosition(Vector3(4.6f, 3.4f, -6.8f));
        eye->transform()->LookAt(Vector3(0, 0.8f, 0));
        camera_ = eye->AddComponent<Camera>();
        camera_->fieldOfView = 45.0f;
        pictures_ = GameObject::Create("Pictures")->AddComponent<Scripts::UI::Build::RoomPictures>();
    }
    ~PictureFixture() {
        backend_.reset();
        app_.reset();
        Logger::SetStderr(true);
    }

    bool ok() const { return backend_ != nullptr; }
    const std::string& error() const { return error_; }
    const RoomAssets::Rooms& rooms() const { return rooms_; }

    // One picture of every room, as RoomPictures::DrawPictures makes them.
    bool DrawAll() {
        for (Scripts::World::ObjectItem* room : rooms_.templates) {
            camera_->targetTexture = std::make_shared<RenderTexture>(256, 256);
            pictures_->Frame(*camera_, *room->gameObject());
            if (!camera_->Render(room->gameObject())) return false;
            benchmark::DoNotOptimize(camera_->targetTexture->texture().get());
        }
        return true;
    }

private:
    std::unique_ptr<Application> app_;
    std::unique_ptr<SdlBackend> backend_;
    std::string error_;
    RoomAssets::Rooms rooms_;
    Camera* camera_ = nullptr;
    Scripts::UI::Build::RoomPictures* pictures_ = nullptr;
};

PictureFixture& Fixture() {
    static PictureFixture fixture;
    return fixture;
}

void BM_DrawSixRoomPictures(benchmark::State& state) {
    PictureFixture& f = Fixture();
    if (!f.ok()) {
        state.SkipWithError(("no GL context: " + f.error()).c_str());
        return;
    }
    // The first drawing uploads the rooms' meshes, as the first opening of the screen does.
    if (!f.DrawAll()) {
        state.SkipWithError("a room could not be drawn");
        return;
    }
    for (auto _ : state) f.DrawAll();
}
BENCHMARK(BM_DrawSixRoomPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintSixRoomPictures(benchmark::State& state) {
    PictureFixture& f = Fixture();
    app::assets::RoomSnapshot painter(RoomAssets::kSpriteSize);
    for (auto _ : state)
        for (Scripts::World::ObjectItem* room : f.rooms().templates)
            benchmark::DoNotOptimize(painter.Paint(*room->gameObject(), Color::white).get());
}
BENCHMARK(BM_PaintSixRoomPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
