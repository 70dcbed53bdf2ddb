/*
 * Gives a test an engine with headless input and its own settings store, then parses a script and
 * steps the app until the runner wants no more frames. Part of the state is static: the
 * constructor resets screen and input and makes its store the current one, and the destructor
 * clears input and the current store again. BeforeFrame runs ahead of each step, so what a command
 * does there is in place for that frame.
 */
#pragma once
// A test engine driven the way the program drives it: headless input, a settings store in the
// test's data folder, and a helper that plays a script to its end one 1/60 s frame at a time.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/automation/ScriptParser.h"
#include "app/automation/ScriptRunner.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/storage/SettingsStore.h"
#include "tests/support/EngineFixture.h"

namespace automation_testing {

struct PlayResult {
    app::automation::ScriptRunner::State state;
    std::optional<app::automation::ScriptFailure> failure;
    long frames = 0;

    bool passed() const { return state == app::automation::ScriptRunner::State::Finished; }
    std::string why() const { return failure ? failure->Describe() : "no failure"; }
};

class AutomationTest : public testing_support::EngineTest {
protected:
    AutomationTest() {
        engine::Screen::Reset();
        engine::Input::Reset();
        backend_ = std::make_unique<engine::HeadlessBackend>(app());
        store_ = engine::SettingsStore::Open(dataDir()).ValueOr(nullptr);
        engine::SettingsStore::SetCurrent(store_.get());
    }
    ~AutomationTest() override {
        engine::SettingsStore::SetCurrent(nullptr);
        engine::Input::Reset();
    }
    void TearDown() override {
        // The backend was built on app(), so it goes before the base class tears down instead of
        // living on until the members are destroyed.
        backend_.reset();
        EngineTest::TearDown();
    }

    engine::SettingsStore& store() { return *store_; }

    // Parses and plays the script; the run is cut off after maxFrames frames.
    PlayResult Play(const std::string& script, long maxFrames = 3000, app::automation::ScriptRunner::Options options = NoScene()) {
        auto parsed = app::automation::ScriptParser::Parse(script);
        if (!parsed) {
            ADD_FAILURE() << "script does not parse: " << parsed.error().text;
            return {app::automation::ScriptRunner::State::Failed, app::automation::ScriptFailure{0, script, parsed.error().text}, 0};
        }
        app::automation::ScriptRunner runner(std::move(parsed).value(), std::move(options));
        PlayResult result{runner.state(), std::nullopt, 0};
        while (result.frames < maxFrames && runner.BeforeFrame()) {
            app().Step(1.0f / 60.0f);
            ++result.frames;
        }
        // A script that ends exactly on frame maxFrames counts as cut too, because the loop stops
        // before BeforeFrame can report the end.
        if (result.frames >= maxFrames) runner.Interrupted("the test's frame limit was reached");
        result.state = runner.state();
        result.failure = runner.failure();
        return result;
    }

    static app::automation::ScriptRunner::Options NoScene() {
        app::automation::ScriptRunner::Options options;
        // With -1 the script begins at once in the bare test scene; default options hold it back
        // until scene 1.
        options.startSceneIndex = -1;
        return options;
    }

private:
    std::unique_ptr<engine::HeadlessBackend> backend_;
    std::unique_ptr<engine::SettingsStore> store_;
};

}  // namespace automation_testing
