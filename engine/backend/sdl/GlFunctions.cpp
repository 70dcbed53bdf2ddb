/*
 * Defines the pointers declared in the header, null at first, and fills them from the current
 * context.
 */
#include "engine/backend/sdl/GlFunctions.h"

#include <SDL.h>

namespace engine::gl {

#define CH_GL_DEFINE(type, name) type name = nullptr;
CH_GL_FUNCTIONS(CH_GL_DEFINE)
#undef CH_GL_DEFINE

}  // namespace engine::gl

namespace engine {

namespace {
bool loadedFlag = false;
}

Result<void> GlFunctions::Load() {
    // Cleared first, so a failed reload does not leave loaded() true.
    loadedFlag = false;
#define CH_GL_LOAD(type, name)                                                           \
    gl::name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                \
    if (!gl::name) {                                                                     \
        return Fail(ErrorKind::Unavailable, "the OpenGL driver has no gl" #name);        \
    }
    // Expands to one lookup and check per entry, returning at the first missing function.
    CH_GL_FUNCTIONS(CH_GL_LOAD)
#undef CH_GL_LOAD
    loadedFlag = true;
    return Ok();
}

bool GlFunctions::loaded() { return loadedFlag; }

}  // namespace engine
