#include "engine/backend/sdl/SdlBackend.h"

#include <algorithm>
#include <fstream>

#include <SDL.h>

#include "engine/backend/sdl/GlFrameTarget.h"
#include "engine/backend/sdl/GlFunctions.h"
#include "engine/backend/sdl/GlMeshCache.h"
#include "engine/backend/sdl/GlTextureCache.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/SystemLeakScope.h"
#include "engine/backend/sdl/UiRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRender.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// How often unused GPU copies of meshes and textures are looked for.
constexpr long kSweepFrames = 300;

}  // namespace

Result<std::unique_ptr<SdlBackend>> SdlBackend::Create(Application& app, const SdlWindowOptions& options) {
    auto window = SdlWindow::Create(options);
    if (!window) return window.error();
    Log("window: " + (*window)->glDescription());
    std::unique_ptr<SdlBackend> backend(new SdlBackend(app, std::move(window).value(), options.samples));
    if (!backend->target_->Usable(backend->drawableWidth_, backend->drawableHeight_))
        return Fail(ErrorKind::Unavailable, "the frame buffer could not be created");
    return backend;
}

SdlBackend::SdlBackend(Application& app, std::unique_ptr<SdlWindow> window, int samples)
    : app_(app), window_(std::move(window)) {
    textures_ = std::make_unique<GlTextureCache>();
    meshes_ = std::make_unique<GlMeshCache>();
    scene_ = std::make_unique<SceneRenderer>(*meshes_, *textures_);
    ui_ = std::make_unique<UiRenderer>(*textures_);
    target_ = std::make_unique<GlFrameTarget>(samples);
    input_ = std::make_unique<SdlInput>(app_);
    Input::Reset();
    FollowDrawableSize();
    inputSystem_ = app_.AddSystem(FramePhase::Input, [this] { PollEvents(); }, system_order::kFirst);
    renderSystem_ = app_.AddSystem(FramePhase::Render, [this] { RenderFrame(); }, system_order::kFirst);
    OffscreenRender::SetDrawer([this](const Camera& camera, RenderTexture& target, const GameObject* only) {
        return DrawOffscreen(camera, target, only);
    });
}

SdlBackend::~SdlBackend() {
    app_.RemoveSystem(inputSystem_);
    app_.RemoveSystem(renderSystem_);
    OffscreenRender::SetDrawer(nullptr);
    // GL objects go before the context that owns them.
    input_.reset();
    // Reverse of the order of use: the renderers go before the caches they refer to, and the
    // window with its context goes last.
    offscreen_.reset();
    target_.reset();
    ui_.reset();
    scene_.reset();
    meshes_.reset();
    textures_.reset();
    window_.reset();
    Screen::Reset();
}

void SdlBackend::FollowDrawableSize() {
    int width = 0, height = 0, windowWidth = 0, windowHeight = 0;
    window_->DrawableSize(width, height);
    window_->WindowSize(windowWidth, windowHeight);
    // A minimised window reports no drawable; the game keeps the size it had until it returns.
    if (width <= 0 || height <= 0) return;
    input_->SetGeometry(windowWidth, windowHeight, width, height);
    if (width == drawableWidth_ && height == drawableHeight_) return;
    drawableWidth_ = width;
    drawableHeight_ = height;
    Screen::SetResolution(width, height);
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_->handle());
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0.0f) {
        // SDL reports the density of points; drawable pixels may be denser still.
        Screen::SetDpi(dpi * (windowWidth > 0 ? static_cast<float>(width) / static_cast<float>(windowWidth) : 1.0f));
    }
    // The frame buffer is allocated by the first frame that draws; one there already follows.
    if (target_->width()) target_->Resize(width, height);
}

void SdlBackend::PollEvents() {
    // Frame time rather than the wall clock, so the pinch's idle end counts frames the game saw.
    const double now = Time::unscaledTime();
    SDL_Event event;
    auto poll = [&event] {
        // The scope covers just SDL's own call, so the handling of the event below stays outside
        // it.
        const SystemLeakScope systemAllocations;
        return SDL_PollEvent(&event) != 0;
    };
    while (poll()) {
        // Only window events are filtered by window; other event types go through whatever window
        // they name.
        if (event.type == SDL_WINDOWEVENT && event.window.windowID != window_->id()) continue;
        input_->Handle(event, now);
    }
    input_->Update(now);
    FollowDrawableSize();
    ApplyCursor();
    Input::BeginFrame(Time::unscaledDeltaTime());
}

void SdlBackend::ApplyCursor() {
    const CursorLockMode lock = Cursor::lockState();
    // SDL is called only when the wanted state differs from the one last applied. Both calls run
    // on a change, so going from Locked to Confined releases relative mode as well as setting the
    // grab.
    if (lock != appliedLock_) {
        // A locked pointer is held by relative mode (hidden, motion still reported); a confined
        // one only may not leave the window.
        SDL_SetRelativeMouseMode(lock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(window_->handle(), lock == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
        appliedLock_ = lock;
    }
    if (Cursor::visible() != appliedVisible_) {
        SDL_ShowCursor(Cursor::visible() ? SDL_ENABLE : SDL_DISABLE);
        appliedVisible_ = Cursor::visible();
    }
}

void SdlBackend::DrawFrame() {
    ui_->Collect();
    // Without a camera the scene renderer only clears to black; when the interface has nothing to
    // draw either (the start-up scene's frame), the frame is black all over. It is cleared into
    // the window directly: the frame buffer is allocated, and the driver's copy shaders compiled,
    // for the first frame that draws something.
    blank_ = !SceneRenderer::HasCameraToDraw() && ui_->quadCount() == 0;
    if (blank_) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        scene_->Render(drawableWidth_, drawableHeight_);
        target_->ResolveAsClear(0.0f, 0.0f, 0.0f);  // a frame buffer from earlier frames reads black too
    } else {
        target_->Resize(drawableWidth_, drawableHeight_);  // says so in the log when it cannot
        target_->Bind();
        scene_->Render(target_->width(), target_->height());
        ui_->DrawCollected(target_->width(), target_->height());
        target_->Resolve();
    }
    ++stats_.frames;
    stats_.drawCalls = scene_->stats().drawCalls + ui_->drawCalls();
    stats_.renderers = scene_->stats().renderers;
    stats_.culled = scene_->stats().culled;
    stats_.interfaceQuads = ui_->quadCount();
    if (stats_.frames % kSweepFrames == 0) {
        meshes_->Sweep();
        textures_->Sweep();
    }
}

Result<void> SdlBackend::DrawOffscreen(const Camera& camera, RenderTexture& target, const GameObject* only) {
    const int samples = std::max(1, target.antiAliasing);
    // Compares with the count asked for, not the one the driver granted, so a driver that gives
    // fewer samples does not cause a rebuild on every call. A request of 0 counts as 1.
    if (!offscreen_ || offscreenSamples_ != samples) {
        offscreen_ = std::make_unique<GlFrameTarget>(samples);
        offscreenSamples_ = samples;
    }
    if (!offscreen_->Resize(target.width(), target.height()))
        return Fail(ErrorKind::Unavailable, "the driver gave no buffer of " + std::to_string(target.width()) + "x" +
                                                std::to_string(target.height()) + " to draw a picture into");
    offscreen_->Bind();
    scene_->RenderCamera(camera, target.width(), target.height(), only);
    offscreen_->Resolve();
    const Texture2D drawing = offscreen_->Read();
    // Unbinds the offscreen buffer once it has been read; DrawFrame binds its own target before it
    // draws.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!target.Store(drawing)) return Fail(ErrorKind::Invalid, "the picture drawn does not have its target's size");
    return Ok();
}

void SdlBackend::RenderFrame() {
    DrawFrame();
    if (!blank_) target_->BlitToWindow();  // a blank frame is in the window already
    window_->Present();
}

int SdlBackend::samples() const { return target_->samples(); }

Texture2D SdlBackend::CaptureFrame() const {
    if (target_->width()) return target_->Read();
    // Nothing has been drawn into a frame buffer yet: every frame so far was black.
    Texture2D black(std::max(1, drawableWidth_), std::max(1, drawableHeight_));
    auto pixels = black.rawData();
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    black.Apply();
    return black;
}

Result<void> SdlBackend::SaveScreenshot(const std::string& path) const {
    const Texture2D frame = CaptureFrame();
    const std::vector<std::uint8_t> png = frame.EncodeToPNG();
    if (png.empty()) return Fail(ErrorKind::Invalid, "the screenshot could not be encoded");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes what is still buffered, so the one test below catches a failed open, write
    // or flush.
    out.close();
    if (!out) return Fail(ErrorKind::Io, "the screenshot could not be written to " + path);
    Log("screenshot " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + " written to " + path);
    return Ok();
}

}  // namespace engine
