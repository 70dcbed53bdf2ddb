#pragma once
// Drives an application frame after frame until it quits or a limit is reached. Real-time runs
// pace frames at the target rate so outside services and worker threads keep up with game time;
// fast runs step fixed frames back to back for work that waits on nothing outside.
#include <functional>
#include <optional>

#include "engine/core/Application.h"

namespace engine {

struct RunLimits {
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // stop after this much time (real, or virtual when fast)
    bool fast = false;
    double frameTime = 1.0 / 60.0;
};

class FrameLoop {
public:
    // Called before every frame; return false to stop (a closed window, a finished script).
    using BeforeFrame = std::function<bool()>;

    // Runs until a limit, Application::Quit or beforeFrame says stop. Returns the frames run.
    static long Run(Application& app, const RunLimits& limits, const BeforeFrame& beforeFrame = {});
};

}  // namespace engine
