#pragma once
// The backend of a run with a window: it opens the SDL window and its GL context, feeds SDL's
// events to the engine's input at the start of every frame (Input phase) and draws the frame
// (Render phase): the 3D scene for every camera, then the interface canvases, into its own
// framebuffer, which is then copied to the window and presented. A frame with nothing to draw
// (no camera, no interface: the start-up scene's) is black and is cleared into the window
// directly; the framebuffer is allocated for the first frame that draws something. The engine Screen follows the
// window's drawable size. Owns the window, the GPU caches, both renderers and the event
// translation; the last frame stays readable for screenshots. While it runs it is also what draws
// cameras into their target textures (Camera::Render), into a framebuffer of its own.
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Result.h"
#include "engine/input/Cursor.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Application;
class Camera;
class GameObject;
class RenderTexture;
class GlFrameTarget;
class GlMeshCache;
class GlTextureCache;
class SceneRenderer;
class SdlInput;
class UiRenderer;

class SdlBackend {
public:
    struct FrameStats {
        int drawCalls = 0;  // scene and interface together
        int renderers = 0;
        int culled = 0;
        std::size_t interfaceQuads = 0;
        long frames = 0;  // frames drawn so far
    };

    // Says why (kind Unavailable) when no window or GL 3.3 core context can be made (no display,
    // no driver). Registers the backend's input and render systems on the application.
    static Result<std::unique_ptr<SdlBackend>> Create(Application& app, const SdlWindowOptions& options = {});
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    SdlWindow& window() { return *window_; }

    // What the Input phase runs: polls SDL's events into the input module, follows size
    // changes, then starts the input frame.
    void PollEvents();
    // What the Render phase runs: draws the scene and interface and presents the frame.
    void RenderFrame();
    // Draws into the frame buffer without presenting it (the benchmark and tests use this).
    void DrawFrame();

    // Draws the camera into the target now, outside the frame, and reads the picture back into
    // the target's texture. The frame's own buffer and statistics are left alone.
    Result<void> DrawOffscreen(const Camera& camera, RenderTexture& target, const GameObject* only);

    // The last drawn frame, rows bottom to top (black before the first frame).
    Texture2D CaptureFrame() const;
    // Writes the last drawn frame as a PNG file; false (with the reason logged) on failure.
    Result<void> SaveScreenshot(const std::string& path) const;

    const FrameStats& stats() const { return stats_; }
    // Samples a pixel the frame is drawn with (1: no multisampling on this driver).
    int samples() const;

private:
    SdlBackend(Application& app, std::unique_ptr<SdlWindow> window, int samples);
    void FollowDrawableSize();
    // Brings SDL's pointer lock and visibility in line with the engine's Cursor.
    void ApplyCursor();

    Application& app_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlTextureCache> textures_;
    std::unique_ptr<GlMeshCache> meshes_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<GlFrameTarget> target_;
    // Made on the first offscreen drawing, and again when a target asks for other samples.
    std::unique_ptr<GlFrameTarget> offscreen_;
    int offscreenSamples_ = 0;
    std::unique_ptr<SdlInput> input_;
    int inputSystem_ = 0;
    int renderSystem_ = 0;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    FrameStats stats_;
    bool blank_ = false;  // the last frame drawn was black all over (nothing drew into it)
    CursorLockMode appliedLock_ = CursorLockMode::None;
    bool appliedVisible_ = true;
};

}  // namespace engine
