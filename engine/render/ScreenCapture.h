#pragma once
// Screenshots asked for by game code (a developer tool that pictures items). Only the program
// knows what draws the frames, so it hands in the writer while it runs; without one (a headless
// run, a test) a capture fails with Unavailable. Owns the writer; main thread only.
#include <filesystem>
#include <functional>

#include "engine/core/Result.h"

namespace engine {

class ScreenCapture {
public:
    // Writes the last frame drawn as a PNG file.
    using Writer = std::function<Result<void>(const std::filesystem::path& file)>;

    static void SetWriter(Writer writer);
    static bool Available();
    static Result<void> CaptureScreenshot(const std::filesystem::path& file);
};

}  // namespace engine
