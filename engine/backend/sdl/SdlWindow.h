#pragma once
// The game's window and its OpenGL 3.3 core context: created visible (or hidden, for tests and
// tools), resizable and high-DPI aware, with vsync when the driver offers it. Owns the SDL video
// subsystem reference, the window and the context; the GL function table is loaded on creation.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

#include "engine/core/Result.h"

namespace engine {

struct SdlWindowOptions {
    std::string title = "Companion House";
    // In window points; the drawable may have more pixels on a high-DPI screen.
    int width = 540;
    int height = 960;
    bool hidden = false;
    bool vsync = true;
    // Draw with SDL's offscreen driver (EGL, no display needed) whatever SDL_VIDEODRIVER says:
    // what a headless run uses when it is asked for a picture.
    bool offscreen = false;
    // Samples a pixel for smooth edges (multisample anti-aliasing); fewer where the driver offers
    // fewer, 1 turns it off.
    int samples = 4;
};

class SdlWindow {
public:
    // Says why (kind Unavailable) when SDL, the window or a GL 3.3 core context cannot be made.
    static Result<std::unique_ptr<SdlWindow>> Create(const SdlWindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    std::uint32_t id() const;
    // Pixels of the GL drawable, and points of the window (what SDL reports mouse events in).
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    // The renderer and GL version strings, for the log.
    const std::string& glDescription() const { return description_; }

    void Present();

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoInitialised_ = false;
    std::string description_;
};

}  // namespace engine
