/*
 * Create starts SDL video, opens a window, makes a GL context and loads the GL functions, in that
 * order, because each step needs the one before. Progress is recorded in the SdlWindow object
 * itself, so an early return with an error lets the destructor undo just the parts that exist. The
 * remaining methods pass the stored window handle to SDL.
 */
#include "engine/backend/sdl/SdlWindow.h"

#include <SDL.h>

#include "engine/backend/sdl/GlFunctions.h"
#include "engine/backend/sdl/SystemLeakScope.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// SDL chooses the window's pixel format from these attributes, so they have to be set before the
// window is created. The reset first drops values left by an earlier window.
void RequestCoreContext() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene is drawn into the backend's own framebuffer, so the window needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

Error Unavailable(std::string why) { return Fail(ErrorKind::Unavailable, std::move(why)); }

}  // namespace

Result<std::unique_ptr<SdlWindow>> SdlWindow::Create(const SdlWindowOptions& options) {
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    const SystemLeakScope systemAllocations;
    // SDL picks its video driver while the subsystem starts, so this hint has to come before that
    // call. The override priority is what lets it win over the environment variable.
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Unavailable(std::string("SDL video could not start: ") + SDL_GetError());
    }
    // Set after the start has succeeded, so the destructor gives back a subsystem reference that
    // was really taken.
    window->videoInitialised_ = true;
    // A desktop game window should not stop the screensaver, and the mouse must not also report
    // the fingers of a touch screen (touches arrive as finger events of their own).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    RequestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
    if (!window->window_) {
        return Unavailable(std::string("the window could not be created: ") + SDL_GetError());
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        return Unavailable(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    }
    SystemLeakScope::KeepDriversLoaded();
    // Creating the context also made it current, which the function lookup relies on. The table
    // must be filled before gl::GetString is called below.
    if (auto loaded = GlFunctions::Load(); !loaded) return loaded.error();
    // A refused swap interval does not fail the creation; it is logged when vsync was asked for
    // and otherwise ignored.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        Log("vsync is not available; frames are paced by the frame loop alone");
    }
    auto text = [](GLenum name) {
        const GLubyte* s = gl::GetString(name);
        // GL may return null here, and building a std::string from null is undefined behaviour.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    window->description_ = text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION) + ", " + SDL_GetCurrentVideoDriver();
    return window;
}

SdlWindow::~SdlWindow() {
    const SystemLeakScope systemAllocations;
    // Teardown runs in the reverse order of Create, and the checks cover a window whose creation
    // stopped halfway.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::uint32_t SdlWindow::id() const { return SDL_GetWindowID(window_); }

void SdlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void SdlWindow::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
