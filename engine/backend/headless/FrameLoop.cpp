#include "engine/backend/headless/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

long FrameLoop::Run(Application& app, const RunLimits& limits, const BeforeFrame& beforeFrame) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The first frame is due at once (a window shows its first picture without waiting a frame's
    // time for nothing) and counts one frame's time, as every later one does.
    const auto frameDuration = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.frameTime));
    auto last = start - frameDuration;
    double virtualElapsed = 0;
    long frames = 0;
    while (!app.quitRequested()) {
        if (limits.frames && frames >= *limits.frames) break;
        const double elapsed = limits.fast ? virtualElapsed : std::chrono::duration<double>(Clock::now() - start).count();
        if (limits.seconds && elapsed >= *limits.seconds) break;
        if (beforeFrame && !beforeFrame()) break;

        double dt = limits.frameTime;
        if (!limits.fast) {
            // Sleep to the next frame boundary, then measure the real length of the frame.
            const auto next = last + frameDuration;
            if (next > Clock::now()) std::this_thread::sleep_until(next);
            const auto now = Clock::now();
            // A stall (a debugger, a slow disk) counts as at most a quarter second of game time.
            dt = std::min(0.25, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        app.Step(static_cast<float>(dt));
        virtualElapsed += dt;
        ++frames;
    }
    return frames;
}

}  // namespace engine
