/*
 * Plays script commands in order against the running game by handing the command at index_ to the
 * Run overload for its type. Between BeforeFrame calls a command keeps its place in calls_, the
 * start times and the releasing_ and released_ flags, which BeforeFrame resets before the
 * command's first call. An overload answers Done, NextFrame or Failed, and BeforeFrame turns that
 * answer into a new index_ or state_. Meanwhile the log sink fills logLines_, under logMutex_,
 * until an expect-log matches and empties it.
 */
#include "app/automation/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <fstream>
#include <iterator>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/automation/Hooks.h"
#include "app/automation/ObjectProbe.h"
#include "app/automation/SceneDump.h"
#include "app/automation/ScenePath.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "src/voice/HoldToTalk.h"
#include "engine/audio/WavFile.h"

namespace app::automation {
namespace {

// Game time is summed from float frame lengths; this keeps "wait 1" at 60 frames of 1/60 s.
constexpr double kTimeSlack = 1e-4;
// How many of the unmatched log lines a failed expect-log quotes.
constexpr size_t kLogLinesQuoted = 5;
constexpr int kMouseButton = 0;
using ButtonState = engine::Input::ButtonState;
constexpr int kPinchFingers[2] = {0, 1};

// Keeps a quoted value on one line of the failure message: a newline turns into \n, and quotes and
// backslashes get a backslash, so a"b reads "a\"b".
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

const char* LevelPrefix(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Warning: return "warning: ";
        case engine::LogLevel::Error: return "error: ";
        default: return "";
    }
}

// to_chars gives the shortest digits that read back as the same float: 0.1f becomes 0.1, where
// std::to_string would give 0.100000. The patterns of expect-setting are matched against this
// form.
std::string FormatFloat(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// A settings entry of whichever type it holds, as text, with its type's name. The store keeps
// one type per key and answers other types with the caller's default, so asking each type with
// two different defaults tells which one the key holds.
struct SettingValue {
    const char* type;
    std::string text;
    nlohmann::ordered_json json;
};

// HasKey comes first because a missing key would also answer with the defaults. For a string entry
// GetInt gives 0 and then 1, GetFloat 0.0 and then 1.0, so both tests fail and the string is read
// last; a stored int 0 gives 0 twice and is taken as an int.
std::optional<SettingValue> ReadSetting(const engine::SettingsStore& store, const std::string& key) {
    if (!store.HasKey(key)) return std::nullopt;
    if (const int32_t v = store.GetInt(key, 0); v == store.GetInt(key, 1)) return SettingValue{"int", std::to_string(v), v};
    if (const float v = store.GetFloat(key, 0.0f); v == store.GetFloat(key, 1.0f)) return SettingValue{"float", FormatFloat(v), v};
    const std::string v = store.GetString(key, "");
    return SettingValue{"string", v, v};
}

engine::Scene* ActiveScene() {
    engine::Application* app = engine::Application::Current();
    return app ? app->scenes().GetActiveScene() : nullptr;
}

engine::Vector2 Lerp(engine::Vector2 a, engine::Vector2 b, float t) { return a + (b - a) * t; }

}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, Options options)
    : commands_(std::move(commands)), options_(std::move(options)) {
    if (options_.startSceneIndex < 0) state_ = State::Running;
    // Collecting starts before the first command, so the first expect-log also sees what was
    // logged while the start scene loaded. The sink captures this, so the runner must outlive it;
    // the destructor removes it while logMutex_ and logLines_ still exist.
    logSink_ = engine::Logger::AddSink([this](engine::LogLevel level, const std::string& text) {
        std::lock_guard lock(logMutex_);
        logLines_.push_back(LevelPrefix(level) + text);
    });
}

ScriptRunner::~ScriptRunner() { engine::Logger::RemoveSink(logSink_); }

// Runs commands until one asks for another frame, so one call may finish a command and start
// several more. After a tap, for instance, the third call gets Done from it and checks a following
// expect-text at once, when the release frame has already run.
bool ScriptRunner::BeforeFrame() {
    if (state_ == State::WaitingForScene) {
        engine::Application* app = engine::Application::Current();
        engine::Scene* scene = ActiveScene();
        // ActiveScene finds a scene only through a current application, so app is not null once
        // the first test has passed. When the wait is over, control falls through and the first
        // command runs in this same call.
        if (!scene || scene->buildIndex() != options_.startSceneIndex || app->scenes().HasPendingLoad()) return true;
        state_ = State::Running;
    }
    while (state_ == State::Running) {
        if (index_ >= commands_.size()) {
            state_ = State::Finished;
            break;
        }
        const ScriptCommand& command = commands_[index_];
        // A calls_ of 0 marks the first call of a command: its start times are taken now, so
        // Elapsed counts from here, and the flags left by an earlier drag or pinch are cleared.
        if (calls_ == 0) {
            startGameTime_ = engine::Time::timeAsDouble();
            startUnscaledTime_ = engine::Time::realtimeSinceStartupAsDouble();
            releasing_ = false;
            released_ = false;
        }
        current_ = &command;
        Progress progress = Progress::Failed;
        // A throwing JSON writer or hook fails the line instead of crossing the loop.
        try {
            progress = std::visit([this](const auto& c) { return Run(c); }, command.command);
        } catch (const std::exception& e) {
            progress = Fail(std::string("the command threw: ") + e.what());
        }
        ++calls_;
        if (progress == Progress::NextFrame) return true;
        if (progress == Progress::Failed) {
            state_ = State::Failed;
            break;
        }
        // Quit reports Done like an ordinary command; ending the script, with the lines after it
        // left unrun, happens here.
        if (std::holds_alternative<commands::Quit>(command.command)) {
            state_ = State::Finished;
            break;
        }
        ++index_;
        calls_ = 0;
    }
    return false;
}

void ScriptRunner::Interrupted(const std::string& reason) {
    if (state_ == State::Finished || state_ == State::Failed) return;
    if (state_ == State::WaitingForScene) {
        failure_ = ScriptFailure{0, "(before the first line)",
                                 reason + " before scene " + std::to_string(options_.startSceneIndex) + " was loaded"};
    } else {
        const ScriptCommand& command = commands_[index_];
        failure_ = ScriptFailure{command.line, command.source, reason + " while this line was running"};
    }
    state_ = State::Failed;
}

// Stores the failure and returns Failed, so an overload can end with return Fail(...). It reads
// current_, so it may be called only once BeforeFrame has set that for the command being run.
ScriptRunner::Progress ScriptRunner::Fail(std::string message) {
    failure_ = ScriptFailure{current_->line, current_->source, std::move(message)};
    return Progress::Failed;
}

double ScriptRunner::Elapsed(Clock clock) const {
    return clock == Clock::Game ? engine::Time::timeAsDouble() - startGameTime_
                    : engine::Time::realtimeSinceStartupAsDouble() - startUnscaledTime_;
}

// Looks the path up in the scene active at this moment. The callers use the pointer within the
// same call and do not keep it over a frame, in which the object could be destroyed.
engine::Result<engine::GameObject*> ScriptRunner::Find(const std::string& path) {
    engine::Scene* scene = ActiveScene();
    if (!scene) return engine::Fail(engine::ErrorKind::Unavailable, "no scene is loaded");
    return ScenePath::Resolve(*scene, path);
}

ScriptRunner::Progress ScriptRunner::Run(const commands::Wait& command) {
    // At 60 frames a second wait 1 is done about 60 frames after its first call, even if the sum
    // has only come to 0.99995, since the slack of 0.0001 covers the rest. wait 0 is done at once
    // and takes no frame.
    return Elapsed(Clock::Game) + kTimeSlack >= command.seconds ? Progress::Done : Progress::NextFrame;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::Frames& command) {
    // With a count of 2 the calls see calls_ at 0, 1 and 2; the first two ask for a frame and the
    // third is done, so two frames pass.
    return calls_ >= command.count ? Progress::Done : Progress::NextFrame;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::Tap& command) {
    // The point only matters for the press; later frames release where the pointer is.
    if (calls_ > 0) return Press(0, 0);
    auto found = Find(command.path);
    if (!found) return Fail(found.error().text);
    engine::GameObject* object = *found;
    if (!object->activeInHierarchy())
        return Fail(object->Path() + " is inactive (activeSelf " + (object->activeSelf() ? "true" : "false") + ")");
    // Rectangles settle at the end of each frame; a change made between frames (a hook call)
    // must be laid out before its position is read.
    engine::Canvas::UpdateAll();
    const auto point = ObjectProbe::TapPoint(*object);
    if (!point) return Fail(point.error().text);
    return Press(point->x, point->y);
}

ScriptRunner::Progress ScriptRunner::Run(const commands::TapAt& command) {
    return Press(static_cast<float>(command.x), static_cast<float>(command.y));
}

ScriptRunner::Progress ScriptRunner::Press(float x, float y) {
    if (calls_ == 0) {
        engine::Input::InjectMouseMove({x, y});
        engine::Input::InjectMouseButton(kMouseButton, ButtonState::Down);
        return Progress::NextFrame;
    }
    if (calls_ == 1) {
        engine::Input::InjectMouseButton(kMouseButton, ButtonState::Up);
        return Progress::NextFrame;
    }
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::Drag& command) {
    const engine::Vector2 from(static_cast<float>(command.fromX), static_cast<float>(command.fromY));
    const engine::Vector2 to(static_cast<float>(command.toX), static_cast<float>(command.toY));
    if (calls_ == 0) {
        engine::Input::InjectMouseMove(from);
        engine::Input::InjectMouseButton(kMouseButton, ButtonState::Down);
        return Progress::NextFrame;
    }
    // Checked before the pointer is moved, so the release gets a frame of its own after the one
    // that reached the end point. A drag of 0 seconds thus takes three frames: press, move to the
    // end, release.
    if (releasing_) {
        if (!released_) {
            engine::Input::InjectMouseButton(kMouseButton, ButtonState::Up);
            released_ = true;
            return Progress::NextFrame;
        }
        return Progress::Done;
    }
    // The pointer moves with unscaled time, as a finger would while the game is paused.
    const double t = command.seconds <= 0 ? 1.0 : std::min(1.0, Elapsed(Clock::Unscaled) / command.seconds);
    engine::Input::InjectMouseMove(Lerp(from, to, static_cast<float>(t)));
    releasing_ = t >= 1.0;
    return Progress::NextFrame;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::Pinch& command) {
    const engine::Vector2 centre(static_cast<float>(command.x), static_cast<float>(command.y));
    auto place = [&](double distance, engine::TouchPhase phase) {
        // Half the distance goes to each side of the centre, along the horizontal: centre x 400
        // with distance 200 puts the fingers at x 300 and 500.
        const engine::Vector2 half(static_cast<float>(distance * 0.5), 0.0f);
        engine::Input::InjectTouch(kPinchFingers[0], centre - half, phase);
        engine::Input::InjectTouch(kPinchFingers[1], centre + half, phase);
    };
    if (calls_ == 0) {
        place(command.from, engine::TouchPhase::Began);
        return Progress::NextFrame;
    }
    if (releasing_) {
        if (!released_) {
            place(command.to, engine::TouchPhase::Ended);
            released_ = true;
            return Progress::NextFrame;
        }
        return Progress::Done;
    }
    // A duration of 0 must not be divided by, so it counts as complete on the second call.
    // Otherwise the cap at 1.0 keeps a late frame from overshooting: 0.55 s into a pinch of 0.5 s
    // gives 1.0, not 1.1.
    const double t = command.seconds <= 0 ? 1.0 : std::min(1.0, Elapsed(Clock::Unscaled) / command.seconds);
    place(command.from + (command.to - command.from) * t, engine::TouchPhase::Moved);
    releasing_ = t >= 1.0;
    return Progress::NextFrame;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::Type& command) {
    if (calls_ > 0) return Progress::Done;
    engine::Input::InjectText(command.text);
    return Progress::NextFrame;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::Key& command) {
    // Down goes in on call 0 and up on call 1; call 2 ends the command, after the frame that saw
    // the release.
    if (calls_ >= 2) return Progress::Done;
    engine::Input::InjectKey(command.code, calls_ == 0 ? ButtonState::Down : ButtonState::Up);
    return Progress::NextFrame;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::ExpectText& command) {
    auto found = Find(command.path);
    if (!found) return Fail(found.error().text);
    engine::GameObject* object = *found;
    const auto text = ObjectProbe::Text(*object);
    if (!text) return Fail(object->Path() + " has no label or text field");
    if (command.pattern.Search(*text)) return Progress::Done;
    return Fail("text of " + object->Path() + " is " + Quote(*text));
}

ScriptRunner::Progress ScriptRunner::Run(const commands::ExpectActive& command) {
    return ExpectActivation(command.path, Activation::Active);
}

ScriptRunner::Progress ScriptRunner::Run(const commands::ExpectInactive& command) {
    return ExpectActivation(command.path, Activation::Inactive);
}

ScriptRunner::Progress ScriptRunner::ExpectActivation(const std::string& path, Activation expected) {
    const bool active = expected == Activation::Active;
    // The path must resolve for either expectation, so a misspelt path fails expect-inactive and
    // does not pass as something inactive.
    auto found = Find(path);
    if (!found) return Fail(found.error().text);
    engine::GameObject* object = *found;
    if (object->activeInHierarchy() == active) return Progress::Done;
    if (active) {
        return Fail(object->Path() + " is inactive" +
                    (object->activeSelf() ? " (active itself, but under an inactive parent)" : " (activeSelf false)"));
    }
    return Fail(object->Path() + " is active");
}

ScriptRunner::Progress ScriptRunner::Run(const commands::ExpectLog& command) {
    std::lock_guard lock(logMutex_);
    for (const std::string& line : logLines_) {
        if (command.pattern.Search(line)) {
            // Drops all lines, not just those up to the match. If a and b were both logged,
            // expect-log a passes and an expect-log b right after it finds nothing to search.
            logLines_.clear();
            return Progress::Done;
        }
    }
    if (logLines_.empty()) return Fail("nothing was logged since the previous expect-log");
    std::string seen = std::to_string(logLines_.size()) + " line(s) logged since the previous expect-log, ending with:";
    const size_t first = logLines_.size() > kLogLinesQuoted ? logLines_.size() - kLogLinesQuoted : 0;
    for (size_t i = first; i < logLines_.size(); ++i) seen += "\n    " + logLines_[i];
    return Fail(seen);
}

ScriptRunner::Progress ScriptRunner::Run(const commands::ExpectSetting& command) {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store) return Fail("no settings store is open");
    const auto value = ReadSetting(*store, command.key);
    if (!value) return Fail("no settings entry '" + command.key + "'");
    if (command.pattern.Search(value->text)) return Progress::Done;
    return Fail("settings entry '" + command.key + "' (" + value->type + ") is " + Quote(value->text));
}

ScriptRunner::Progress ScriptRunner::Run(const commands::DumpScene& command) {
    engine::Scene* scene = ActiveScene();
    if (!scene) return Fail("no scene is loaded");
    engine::Canvas::UpdateAll();
    if (auto written = SceneDump::Write(*scene, command.file); !written) return Fail(written.error().text);
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::DumpSetting& command) {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store) return Fail("no settings store is open");
    nlohmann::ordered_json out = {{"key", command.key}};
    if (const auto value = ReadSetting(*store, command.key)) {
        out["type"] = value->type;
        out["value"] = value->json;
        // The save document and chat histories are JSON kept as text; showing them parsed
        // spares every reader a second decode.
        if (value->json.is_string()) {
            // The last argument turns exceptions off, so text that is not JSON comes back
            // discarded. Plain strings such as 12 or true would parse too, hence the test for an
            // object or array.
            nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(value->text, nullptr, false);
            if (!parsed.is_discarded() && (parsed.is_object() || parsed.is_array())) out["json"] = std::move(parsed);
        }
    } else {
        // A missing entry is not a failure here, unlike in expect-setting: the file is still
        // written, with null as type and value.
        out["type"] = nullptr;
        out["value"] = nullptr;
    }
    const std::filesystem::path file = command.file;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    // With replace, bytes that are not valid UTF-8 come out as U+FFFD; the default handler would
    // throw and fail the line.
    stream << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Closing flushes the buffer, so an error that shows up only then, such as a full disk, is
    // caught by the test below.
    stream.close();
    if (!stream) return Fail("cannot write " + file.string());
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::Screenshot& command) {
    if (!options_.screenshot)
        return Fail("this run has no renderer, so there is nothing to take a screenshot of (run with a window, or "
                    "without --headless under SDL_VIDEODRIVER=offscreen)");
    const std::filesystem::path file = command.file;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (auto shot = options_.screenshot(file); !shot) return Fail(shot.error().text);
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::AdvanceClock& command) {
    // Rounds to the nearest millisecond: 0.25 becomes 250 and -1.5 becomes -1500. The parser's
    // limit of a century is about 3.2e12 ms, well inside 64 bits.
    engine::Clock::Advance(std::chrono::milliseconds(std::llround(command.seconds * 1000.0)));
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::Call& command) {
    if (auto called = CallHook(command.hook, command.argument); !called) return Fail(called.error().text);
    return Progress::Done;
}

// The first frame reads the file and hands it to the talk button; the line is done once the
// button let go again and the recogniser has answered, so the next line sees the outcome.
ScriptRunner::Progress ScriptRunner::Run(const commands::SpeakInto& command) {
    engine::Scene* scene = ActiveScene();
    auto* talk = scene ? scene->FindObjectOfType<Scripts::Voice::HoldToTalk>() : nullptr;
    if (calls_ > 0) {
        // The button is looked up anew each frame; if none is found any more, the line counts as
        // done.
        if (talk && (talk->IsHeld() || talk->IsRecognising())) return Progress::NextFrame;
        return Progress::Done;
    }
    if (!talk) return Fail("no talk button to speak into (open the chat window first)");
    std::ifstream in(command.file, std::ios::binary);
    if (!in) return Fail("cannot read " + command.file);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = engine::WavFile::Decode(bytes);
    if (!decoded) return Fail(command.file + " is not a WAV file the game can play: " + decoded.error().text);
    talk->FeedHeld(decoded.value().samples, decoded.value().channels, decoded.value().sampleRate);
    return Progress::NextFrame;
}

ScriptRunner::Progress ScriptRunner::Run(const commands::Quit&) { return Progress::Done; }

}  // namespace app::automation
