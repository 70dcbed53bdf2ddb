#pragma once
// Plays a parsed automation script against the live game. The frame loop keeps running between
// commands: the runner is called before every frame and each command takes zero or more whole
// frames (waits, taps, drags and key presses span frames; expectations, dumps and hook calls
// take none, so several of them in a row all see the same frame). Input goes in through
// engine::Input exactly as a backend would deliver it, so the event system decides what a tap
// reaches. Expectations are checked once, at the moment their line comes up: a script waits
// (wait, frames) for what takes time, so a run replays the same way every time with --fast.
// The script ends, and so does the run, after its last line or at quit; a failed line ends it
// at once. The runner owns the commands and a log sink that collects lines for expect-log.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/automation/ScriptCommand.h"
#include "app/automation/ScriptFailure.h"
#include "engine/core/Result.h"

namespace engine {
class GameObject;
}

namespace app::automation {

class ScriptRunner {
public:
    // Writes a PNG of the last frame drawn.
    using ScreenshotFunction = std::function<engine::Result<void>(const std::filesystem::path& file)>;

    struct Options {
        // The script starts once this scene is active with no load pending (scene 0 loads scene 1
        // in its first frame, so scripts begin in the game scene). Below 0: start at once.
        int startSceneIndex = 1;
        // Null in a run without a renderer; screenshot lines then fail.
        ScreenshotFunction screenshot;
    };

    enum class State { WaitingForScene, Running, Finished, Failed };

    ScriptRunner(std::vector<ScriptCommand> commands, Options options);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs the script up to the next frame it must wait for. Returns false once the script is
    // over (finished, failed or quit): the frame loop should stop.
    bool BeforeFrame();

    // The run stopped (its frame or time limit, the window closed) before the script ended:
    // records that as the failure of the line that was running.
    void Interrupted(const std::string& reason);

    State state() const { return state_; }
    bool finished() const { return state_ == State::Finished; }
    const std::optional<ScriptFailure>& failure() const { return failure_; }

private:
    enum class Progress { Done, NextFrame, Failed };

    Progress Fail(std::string message);
    // One per command, by the command's name; each is called once a frame until it is done.
    Progress Run(const commands::Wait& command);
    Progress Run(const commands::Frames& command);
    Progress Run(const commands::Tap& command);
    Progress Run(const commands::TapAt& command);
    Progress Run(const commands::Drag& command);
    Progress Run(const commands::Pinch& command);
    Progress Run(const commands::Type& command);
    Progress Run(const commands::Key& command);
    Progress Run(const commands::ExpectText& command);
    Progress Run(const commands::ExpectActive& command);
    Progress Run(const commands::ExpectInactive& command);
    Progress Run(const commands::ExpectLog& command);
    Progress Run(const commands::ExpectSetting& command);
    Progress Run(const commands::DumpScene& command);
    Progress Run(const commands::DumpSetting& command);
    Progress Run(const commands::AdvanceClock& command);
    Progress Run(const commands::Screenshot& command);
    Progress Run(const commands::Call& command);
    Progress Run(const commands::SpeakInto& command);
    Progress Run(const commands::Quit& command);
    // Pointer down at the point this frame, up the next; done once the release frame ran.
    Progress Press(float x, float y);
    // The object a path names in the active scene, or the failure of the line.
    engine::Result<engine::GameObject*> Find(const std::string& path);
    enum class Activation { Active, Inactive };
    Progress ExpectActivation(const std::string& path, Activation expected);
    // Seconds since the current command started, in game or in unscaled time.
    enum class Clock { Game, Unscaled };
    double Elapsed(Clock clock) const;

    std::vector<ScriptCommand> commands_;
    Options options_;
    State state_ = State::WaitingForScene;
    std::optional<ScriptFailure> failure_;
    size_t index_ = 0;
    const ScriptCommand* current_ = nullptr;
    // Progress of the current command: how often it ran, and the times when it began.
    int calls_ = 0;
    double startGameTime_ = 0;
    double startUnscaledTime_ = 0;
    // Drags and pinches: the pointer reached its end point; the release was sent.
    bool releasing_ = false;
    bool released_ = false;

    int logSink_ = 0;
    mutable std::mutex logMutex_;
    std::vector<std::string> logLines_;  // since the last expect-log
};

}  // namespace app::automation
