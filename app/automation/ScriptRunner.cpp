#include "app/automation/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <fstream>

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

namespace app::automation {
namespace {

// Game time is summed from float frame lengths; this keeps "wait 1" at 60 frames of 1/60 s.
constexpr double kTimeSlack = 1e-4;
// How many of the unmatched log lines a failed expect-log quotes.
constexpr size_t kLogLinesQuoted = 5;
constexpr int kMouseButton = 0;
constexpr int kPinchFingers[2] = {0, 1};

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
    logSink_ = engine::Logger::AddSink([this](engine::LogLevel level, const std::string& text) {
        std::lock_guard lock(logMutex_);
        logLines_.push_back(LevelPrefix(level) + text);
    });
}

ScriptRunner::~ScriptRunner() { engine::Logger::RemoveSink(logSink_); }

bool ScriptRunner::BeforeFrame() {
    if (state_ == State::WaitingForScene) {
        engine::Application* app = engine::Application::Current();
        engine::Scene* scene = ActiveScene();
        if (!scene || scene->buildIndex() != options_.startSceneIndex || app->scenes().HasPendingLoad()) return true;
        state_ = State::Running;
    }
    while (state_ == State::Running) {
        if (index_ >= commands_.size()) {
            state_ = State::Finished;
            break;
        }
        const ScriptCommand& command = commands_[index_];
        if (calls_ == 0) {
            startGameTime_ = engine::Time::timeAsDouble();
            startUnscaledTime_ = engine::Time::realtimeSinceStartupAsDouble();
            releasing_ = false;
            released_ = false;
        }
        Progress progress = Progress::Failed;
        // A throwing regex search or JSON writer fails the line instead of crossing the loop.
        try {
            progress = Run(command);
        } catch (const std::exception& e) {
            progress = Fail(command, std::string("the command threw: ") + e.what());
        }
        ++calls_;
        if (progress == Progress::NextFrame) return true;
        if (progress == Progress::Failed) {
            state_ = State::Failed;
            break;
        }
        if (command.kind == CommandKind::Quit) {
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

ScriptRunner::Progress ScriptRunner::Fail(const ScriptCommand& command, std::string message) {
    failure_ = ScriptFailure{command.line, command.source, std::move(message)};
    return Progress::Failed;
}

double ScriptRunner::Elapsed(bool gameTime) const {
    return gameTime ? engine::Time::timeAsDouble() - startGameTime_
                    : engine::Time::realtimeSinceStartupAsDouble() - startUnscaledTime_;
}

ScriptRunner::Progress ScriptRunner::Run(const ScriptCommand& command) {
    switch (command.kind) {
        case CommandKind::Wait:
            return Elapsed(true) + kTimeSlack >= command.numbers[0] ? Progress::Done : Progress::NextFrame;
        case CommandKind::Frames:
            return calls_ >= command.count ? Progress::Done : Progress::NextFrame;
        case CommandKind::Tap:
            return Tap(command);
        case CommandKind::TapAt:
            return Press(static_cast<float>(command.numbers[0]), static_cast<float>(command.numbers[1]));
        case CommandKind::Drag:
            return Drag(command);
        case CommandKind::Pinch:
            return Pinch(command);
        case CommandKind::Type:
            if (calls_ == 0) {
                engine::Input::InjectText(command.text);
                return Progress::NextFrame;
            }
            return Progress::Done;
        case CommandKind::Key:
            if (calls_ < 2) {
                engine::Input::InjectKey(command.keyCode, calls_ == 0);
                return Progress::NextFrame;
            }
            return Progress::Done;
        case CommandKind::ExpectText:
            return ExpectText(command);
        case CommandKind::ExpectActive:
            return ExpectActivation(command, true);
        case CommandKind::ExpectInactive:
            return ExpectActivation(command, false);
        case CommandKind::ExpectLog:
            return ExpectLog(command);
        case CommandKind::ExpectSetting:
            return ExpectSetting(command);
        case CommandKind::DumpScene:
            return DumpScene(command);
        case CommandKind::DumpSetting:
            return DumpSetting(command);
        case CommandKind::AdvanceClock:
            engine::Clock::Advance(std::chrono::milliseconds(std::llround(command.numbers[0] * 1000.0)));
            return Progress::Done;
        case CommandKind::Screenshot:
            return Screenshot(command);
        case CommandKind::Call: {
            std::string error = CallHook(command.key, command.text);
            return error.empty() ? Progress::Done : Fail(command, std::move(error));
        }
        case CommandKind::Quit:
            return Progress::Done;
    }
    return Fail(command, "this command is not implemented");
}

ScriptRunner::Progress ScriptRunner::Tap(const ScriptCommand& command) {
    // The point only matters for the press; later frames release where the pointer is.
    if (calls_ > 0) return Press(0, 0);
    engine::Scene* scene = ActiveScene();
    if (!scene) return Fail(command, "no scene is loaded");
    std::string why;
    engine::GameObject* object = ScenePath::Resolve(*scene, command.path, &why);
    if (!object) return Fail(command, why);
    if (!object->activeInHierarchy())
        return Fail(command, object->Path() + " is inactive (activeSelf " + (object->activeSelf() ? "true" : "false") + ")");
    // Rectangles settle at the end of each frame; a change made between frames (a hook call)
    // must be laid out before its position is read.
    engine::Canvas::UpdateAll();
    const auto point = ObjectProbe::TapPoint(*object, &why);
    if (!point) return Fail(command, why);
    return Press(point->x, point->y);
}

ScriptRunner::Progress ScriptRunner::Press(float x, float y) {
    if (calls_ == 0) {
        engine::Input::InjectMouseMove({x, y});
        engine::Input::InjectMouseButton(kMouseButton, true);
        return Progress::NextFrame;
    }
    if (calls_ == 1) {
        engine::Input::InjectMouseButton(kMouseButton, false);
        return Progress::NextFrame;
    }
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::Drag(const ScriptCommand& command) {
    const engine::Vector2 from(static_cast<float>(command.numbers[0]), static_cast<float>(command.numbers[1]));
    const engine::Vector2 to(static_cast<float>(command.numbers[2]), static_cast<float>(command.numbers[3]));
    const double seconds = command.numbers[4];
    if (calls_ == 0) {
        engine::Input::InjectMouseMove(from);
        engine::Input::InjectMouseButton(kMouseButton, true);
        return Progress::NextFrame;
    }
    if (releasing_) {
        if (!released_) {
            engine::Input::InjectMouseButton(kMouseButton, false);
            released_ = true;
            return Progress::NextFrame;
        }
        return Progress::Done;
    }
    // The pointer moves with unscaled time, as a finger would while the game is paused.
    const double t = seconds <= 0 ? 1.0 : std::min(1.0, Elapsed(false) / seconds);
    engine::Input::InjectMouseMove(Lerp(from, to, static_cast<float>(t)));
    releasing_ = t >= 1.0;
    return Progress::NextFrame;
}

ScriptRunner::Progress ScriptRunner::Pinch(const ScriptCommand& command) {
    const engine::Vector2 centre(static_cast<float>(command.numbers[0]), static_cast<float>(command.numbers[1]));
    const double seconds = command.numbers[4];
    auto place = [&](double distance, engine::TouchPhase phase) {
        const engine::Vector2 half(static_cast<float>(distance * 0.5), 0.0f);
        engine::Input::InjectTouch(kPinchFingers[0], centre - half, phase);
        engine::Input::InjectTouch(kPinchFingers[1], centre + half, phase);
    };
    if (calls_ == 0) {
        place(command.numbers[2], engine::TouchPhase::Began);
        return Progress::NextFrame;
    }
    if (releasing_) {
        if (!released_) {
            place(command.numbers[3], engine::TouchPhase::Ended);
            released_ = true;
            return Progress::NextFrame;
        }
        return Progress::Done;
    }
    const double t = seconds <= 0 ? 1.0 : std::min(1.0, Elapsed(false) / seconds);
    place(command.numbers[2] + (command.numbers[3] - command.numbers[2]) * t, engine::TouchPhase::Moved);
    releasing_ = t >= 1.0;
    return Progress::NextFrame;
}

ScriptRunner::Progress ScriptRunner::ExpectText(const ScriptCommand& command) {
    engine::Scene* scene = ActiveScene();
    if (!scene) return Fail(command, "no scene is loaded");
    std::string why;
    engine::GameObject* object = ScenePath::Resolve(*scene, command.path, &why);
    if (!object) return Fail(command, why);
    const auto text = ObjectProbe::Text(*object);
    if (!text) return Fail(command, object->Path() + " has no label or text field");
    if (std::regex_search(*text, command.regex)) return Progress::Done;
    return Fail(command, "text of " + object->Path() + " is " + Quote(*text));
}

ScriptRunner::Progress ScriptRunner::ExpectActivation(const ScriptCommand& command, bool active) {
    engine::Scene* scene = ActiveScene();
    if (!scene) return Fail(command, "no scene is loaded");
    std::string why;
    engine::GameObject* object = ScenePath::Resolve(*scene, command.path, &why);
    if (!object) return Fail(command, why);
    if (object->activeInHierarchy() == active) return Progress::Done;
    if (active) {
        return Fail(command, object->Path() + " is inactive" +
                                 (object->activeSelf() ? " (active itself, but under an inactive parent)" : " (activeSelf false)"));
    }
    return Fail(command, object->Path() + " is active");
}

ScriptRunner::Progress ScriptRunner::ExpectLog(const ScriptCommand& command) {
    std::lock_guard lock(logMutex_);
    for (const std::string& line : logLines_) {
        if (std::regex_search(line, command.regex)) {
            logLines_.clear();
            return Progress::Done;
        }
    }
    if (logLines_.empty()) return Fail(command, "nothing was logged since the previous expect-log");
    std::string seen = std::to_string(logLines_.size()) + " line(s) logged since the previous expect-log, ending with:";
    const size_t first = logLines_.size() > kLogLinesQuoted ? logLines_.size() - kLogLinesQuoted : 0;
    for (size_t i = first; i < logLines_.size(); ++i) seen += "\n    " + logLines_[i];
    return Fail(command, seen);
}

ScriptRunner::Progress ScriptRunner::ExpectSetting(const ScriptCommand& command) {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store) return Fail(command, "no settings store is open");
    const auto value = ReadSetting(*store, command.key);
    if (!value) return Fail(command, "no settings entry '" + command.key + "'");
    if (std::regex_search(value->text, command.regex)) return Progress::Done;
    return Fail(command, "settings entry '" + command.key + "' (" + value->type + ") is " + Quote(value->text));
}

ScriptRunner::Progress ScriptRunner::DumpScene(const ScriptCommand& command) {
    engine::Scene* scene = ActiveScene();
    if (!scene) return Fail(command, "no scene is loaded");
    engine::Canvas::UpdateAll();
    std::string error;
    if (!SceneDump::Write(*scene, command.text, error)) return Fail(command, error);
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::DumpSetting(const ScriptCommand& command) {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store) return Fail(command, "no settings store is open");
    nlohmann::ordered_json out = {{"key", command.key}};
    if (const auto value = ReadSetting(*store, command.key)) {
        out["type"] = value->type;
        out["value"] = value->json;
        // The save document and chat histories are JSON kept as text; showing them parsed
        // spares every reader a second decode.
        if (value->json.is_string()) {
            nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(value->text, nullptr, false);
            if (!parsed.is_discarded() && (parsed.is_object() || parsed.is_array())) out["json"] = std::move(parsed);
        }
    } else {
        out["type"] = nullptr;
        out["value"] = nullptr;
    }
    const std::filesystem::path file = command.text;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    stream.close();
    if (!stream) return Fail(command, "cannot write " + file.string());
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::Screenshot(const ScriptCommand& command) {
    if (!options_.screenshot)
        return Fail(command,
                    "this run has no renderer, so there is nothing to take a screenshot of (run with a window, or "
                    "without --headless under SDL_VIDEODRIVER=offscreen)");
    const std::filesystem::path file = command.text;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string error = options_.screenshot(file);
    return error.empty() ? Progress::Done : Fail(command, std::move(error));
}

}  // namespace app::automation
