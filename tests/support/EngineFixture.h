#pragma once
// Gives each test its own engine: a fresh Application with the engine's services
// (engine/services/EngineServices.h) and an empty scene, an empty data
// folder, a controllable wall clock and the log lines written during the test. Nothing leaks
// between tests: the application, folder, clock and capture are all torn down afterwards.
#include <chrono>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;
    // Tears the application down before the derived fixture's members go, so OnDisable and
    // OnDestroy of the test's objects may still use them. Overrides must call it.
    void TearDown() override;

    engine::Application& app() { return *app_; }
    LogCapture& log() { return log_; }
    const std::filesystem::path& dataDir() const { return dir_.Path(); }

    // Runs frames of the given length (seconds of real time each).
    void Step(int frames = 1, float deltaTime = 1.0f / 60.0f);
    // Runs 1/60 s frames until at least the given seconds of real time have passed.
    void StepSeconds(float seconds, float deltaTime = 1.0f / 60.0f);

    // The wall clock reads this moment until moved; starts at 2026-06-01 12:00:00 UTC.
    void SetClock(engine::Clock::TimePoint now);
    void AdvanceClock(std::chrono::milliseconds amount);
    engine::Clock::TimePoint clockNow() const { return clock_; }

private:
    TempDir dir_;
    LogCapture log_;
    engine::Clock::TimePoint clock_;
    std::unique_ptr<engine::Application> app_;
};

}  // namespace testing_support
