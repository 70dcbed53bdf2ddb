#pragma once
// Runs frames until a condition holds, for tests that wait on another thread (the network
// thread, a test server). Frames of `deltaTime` (0 by default: game time stands still while the
// test waits, so waits on game time stay exact). The bound is only there so that a broken build
// fails instead of hanging; it is generous enough for a loaded machine.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Application.h"

namespace testing_support {

inline bool StepUntil(engine::Application& app, const std::function<bool()>& done, float deltaTime = 0.0f,
                      std::chrono::seconds bound = std::chrono::seconds(60)) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        app.Step(deltaTime);
        std::this_thread::yield();
    }
    return true;
}

}  // namespace testing_support
