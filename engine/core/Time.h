/*
 * Answers time queries from a single static State, which Application fills in as a friend. Other
 * code reads it through the accessors and can change just the fixed step and the time scale.
 */
#pragma once
// Frame timing of the running application. The application advances it once per step; game
// time stops with timeScale 0 while unscaled and real time go on.
#include <cstdint>

namespace engine {


class Time {
public:
    static float time() { return static_cast<float>(state_.time); }
    static double timeAsDouble() { return state_.time; }
    static float deltaTime() { return state_.deltaTime; }
    static float unscaledDeltaTime() { return state_.unscaledDeltaTime; }
    static float unscaledTime() { return static_cast<float>(state_.unscaledTime); }
    static float smoothDeltaTime() { return state_.smoothDeltaTime; }
    static float fixedDeltaTime() { return state_.fixedDeltaTime; }
    // Zero and negative steps are ignored and the previous step stays.
    static void SetFixedDeltaTime(float value) { state_.fixedDeltaTime = value > 0 ? value : state_.fixedDeltaTime; }
    static float fixedTime() { return static_cast<float>(state_.fixedTime); }
    static float timeScale() { return state_.timeScale; }
    // Negative scales become 0, so game time cannot be asked to run backwards; there is no upper
    // limit.
    static void SetTimeScale(float value) { state_.timeScale = value < 0 ? 0 : value; }
    static int frameCount() { return state_.frameCount; }
    static float realtimeSinceStartup() { return static_cast<float>(state_.realtime); }
    static double realtimeSinceStartupAsDouble() { return state_.realtime; }
    static bool inFixedTimeStep() { return state_.inFixedStep; }

    struct State {
        // Totals are doubles because a float grows too coarse: from 262144 seconds on,
        // neighbouring floats lie 0.03125 apart, more than one 0.02 step.
        double time = 0;
        double unscaledTime = 0;
        double fixedTime = 0;
        double realtime = 0;
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float smoothDeltaTime = 0;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1;
        int frameCount = 0;
        bool inFixedStep = false;
    };

private:
    friend class Application;
    static State state_;
};

}  // namespace engine
