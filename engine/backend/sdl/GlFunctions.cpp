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

bool GlFunctions::Load(std::string* error) {
    loadedFlag = false;
#define CH_GL_LOAD(type, name)                                                           \
    gl::name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                \
    if (!gl::name) {                                                                     \
        if (error) *error = "the OpenGL driver has no gl" #name;                         \
        return false;                                                                    \
    }
    CH_GL_FUNCTIONS(CH_GL_LOAD)
#undef CH_GL_LOAD
    loadedFlag = true;
    return true;
}

bool GlFunctions::loaded() { return loadedFlag; }

}  // namespace engine
