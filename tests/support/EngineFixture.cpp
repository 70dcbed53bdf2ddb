/*
 * Swaps the engine's global clock, data folder and log settings for ones the test controls, then
 * builds the application on top of them. The destructor undoes this in reverse, application first.
 */
#include "tests/support/EngineFixture.h"

#include "engine/core/Log.h"
#include "engine/resources/Paths.h"
#include "engine/services/EngineServices.h"

namespace testing_support {

EngineTest::EngineTest() {
    clock_ = engine::Clock::FromUnixSeconds(1780315200.0);  // 2026-06-01 12:00:00 UTC
    engine::Clock::Reset();
    // The source reads clock_ through this, so the destructor must reset the clock before the
    // fixture's members are gone.
    engine::Clock::SetSource([this] { return clock_; });
    engine::Paths::SetDataDir(dir_.Path());
    engine::Logger::SetStderr(false);
    app_ = std::make_unique<engine::Application>();
    engine::AddEngineServices(*app_);
}

void EngineTest::TearDown() { app_.reset(); }

EngineTest::~EngineTest() {
    // Does nothing if TearDown has already released it.
    app_.reset();
    engine::Clock::Reset();
    engine::Paths::ClearDataDir();
    engine::Logger::ClearSecrets();
    engine::Logger::SetWholeBodies(false);
    engine::Logger::SetStderr(true);
}

void EngineTest::Step(int frames, float deltaTime) {
    for (int i = 0; i < frames; ++i) app_->Step(deltaTime);
}

void EngineTest::StepSeconds(float seconds, float deltaTime) {
    // Rounds a part frame up: 0.02 s at 1/60 s is 1.2 frames, plus 0.999 is 2.199, so 2 frames
    // run.
    const int frames = static_cast<int>(seconds / deltaTime + 0.999f);
    Step(frames, deltaTime);
}

void EngineTest::SetClock(engine::Clock::TimePoint now) { clock_ = now; }

void EngineTest::AdvanceClock(std::chrono::milliseconds amount) { clock_ += amount; }

}  // namespace testing_support
