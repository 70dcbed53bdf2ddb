#pragma once
// The window backend as window tests open it: a hidden window of the given size, no vsync (so
// frames are not held to the display's rate), drawing offscreen where SDL_VIDEODRIVER says so.
// Null with the reason in `error` when no GL 3.3 core context can be made here.
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"

namespace testing_support {

inline engine::Result<std::unique_ptr<engine::SdlBackend>> OpenHiddenWindow(engine::Application& app, int width,
                                                                            int height, int samples = 4) {
    engine::SdlWindowOptions options;
    options.samples = samples;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    return engine::SdlBackend::Create(app, options);
}

}  // namespace testing_support
