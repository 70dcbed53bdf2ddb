#pragma once
// One parsed line of an automation script: the command with its checked arguments, and the line
// number and text it came from so that a failure can quote it. Each command is its own struct,
// named after the script word it reads (`expect-text` is ExpectText); the parser reads and the
// runner plays each by that name.
#include <string>
#include <string_view>
#include <variant>

#include "app/automation/ScriptPattern.h"
#include "engine/input/KeyCode.h"

namespace app::automation::commands {

// Seconds are game seconds; screen points are pixels from the bottom-left corner.
struct Wait {
    static constexpr std::string_view name = "wait", usage = "wait SECONDS";
    double seconds = 0;
};
struct Frames {
    static constexpr std::string_view name = "frames", usage = "frames N";
    long count = 0;
};
struct Tap {
    static constexpr std::string_view name = "tap", usage = "tap PATH";
    std::string path;
};
struct TapAt {
    static constexpr std::string_view name = "tap-at", usage = "tap-at X Y";
    double x = 0, y = 0;
};
struct Drag {
    static constexpr std::string_view name = "drag", usage = "drag X1 Y1 X2 Y2 SECONDS";
    double fromX = 0, fromY = 0, toX = 0, toY = 0, seconds = 0;
};
struct Pinch {
    static constexpr std::string_view name = "pinch", usage = "pinch X Y FROM TO SECONDS";
    double x = 0, y = 0, from = 0, to = 0, seconds = 0;  // from and to: distances between the touches
};
struct Type {
    static constexpr std::string_view name = "type", usage = "type TEXT";
    std::string text;
};
struct Key {
    static constexpr std::string_view name = "key", usage = "key NAME";
    std::string keyName;
    engine::KeyCode code = engine::KeyCode::None;
};
struct ExpectText {
    static constexpr std::string_view name = "expect-text", usage = "expect-text PATH REGEX";
    std::string path;
    ScriptPattern pattern;
};
struct ExpectActive {
    static constexpr std::string_view name = "expect-active", usage = "expect-active PATH";
    std::string path;
};
struct ExpectInactive {
    static constexpr std::string_view name = "expect-inactive", usage = "expect-inactive PATH";
    std::string path;
};
struct ExpectLog {
    static constexpr std::string_view name = "expect-log", usage = "expect-log REGEX";
    ScriptPattern pattern;
};
struct ExpectSetting {
    static constexpr std::string_view name = "expect-setting", usage = "expect-setting KEY REGEX";
    std::string key;
    ScriptPattern pattern;
};
struct DumpScene {
    static constexpr std::string_view name = "dump-scene", usage = "dump-scene FILE";
    std::string file;
};
struct DumpSetting {
    static constexpr std::string_view name = "dump-setting", usage = "dump-setting KEY FILE";
    std::string key;
    std::string file;
};
struct AdvanceClock {
    static constexpr std::string_view name = "advance-clock", usage = "advance-clock SECONDS";
    double seconds = 0;  // wall-clock seconds; negative moves it back
};
struct Screenshot {
    static constexpr std::string_view name = "screenshot", usage = "screenshot FILE";
    std::string file;
};
struct Call {
    static constexpr std::string_view name = "call", usage = "call NAME [ARGUMENT]";
    std::string hook;
    std::string argument;
};
// Plays a WAV file into the chat's talk button as if it were held while the file played.
struct SpeakInto {
    static constexpr std::string_view name = "speak-into", usage = "speak-into FILE";
    std::string file;
};
struct Quit {
    static constexpr std::string_view name = "quit", usage = "quit";
};

}  // namespace app::automation::commands

namespace app::automation {

using Command = std::variant<commands::Wait, commands::Frames, commands::Tap, commands::TapAt, commands::Drag,
                             commands::Pinch, commands::Type, commands::Key, commands::ExpectText,
                             commands::ExpectActive, commands::ExpectInactive, commands::ExpectLog,
                             commands::ExpectSetting, commands::DumpScene, commands::DumpSetting,
                             commands::AdvanceClock, commands::Screenshot, commands::Call, commands::SpeakInto, commands::Quit>;

struct ScriptCommand {
    int line = 0;        // 1-based line number in the script
    std::string source;  // the line as written, without its line break
    Command command;
};

}  // namespace app::automation
