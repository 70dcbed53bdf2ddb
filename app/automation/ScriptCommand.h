#pragma once
// One parsed line of an automation script: what to do and its checked arguments, with the line
// number and text it came from so that a failure can quote it. The parser fills in only the
// fields its command uses.
#include <regex>
#include <string>

#include "engine/input/KeyCode.h"

namespace app::automation {

enum class CommandKind {
    Wait,            // wait S: game seconds
    Frames,          // frames N
    Tap,             // tap PATH
    TapAt,           // tap-at X Y
    Drag,            // drag X1 Y1 X2 Y2 S
    Pinch,           // pinch X Y FROM TO S
    Type,            // type TEXT
    Key,             // key NAME
    ExpectText,      // expect-text PATH REGEX
    ExpectActive,    // expect-active PATH
    ExpectInactive,  // expect-inactive PATH
    ExpectLog,       // expect-log REGEX
    ExpectSetting,   // expect-setting KEY REGEX
    DumpScene,       // dump-scene FILE
    DumpSetting,     // dump-setting KEY FILE
    AdvanceClock,    // advance-clock S
    Screenshot,      // screenshot FILE
    Call,            // call NAME [ARGUMENT]
    Quit,            // quit
};

struct ScriptCommand {
    CommandKind kind = CommandKind::Quit;
    int line = 0;          // 1-based line number in the script
    std::string source;    // the line as written, without its line break

    std::string path;      // PATH of tap and the expectations
    std::string key;       // settings key, key name or hook name
    std::string text;      // typed text, hook argument or file name
    std::string pattern;   // REGEX as written
    std::regex regex;      // REGEX compiled (ECMAScript, searched anywhere in the text)
    engine::KeyCode keyCode = engine::KeyCode::None;
    long count = 0;        // frames
    double numbers[5] = {0, 0, 0, 0, 0};  // seconds, coordinates, distances in argument order
};

}  // namespace app::automation
