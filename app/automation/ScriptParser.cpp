#include "app/automation/ScriptParser.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "app/automation/ScenePath.h"

namespace app::automation {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

// Reads one word (plain or double-quoted) off the front of 'rest'. Returns false with 'error'
// set when a quoted word is not closed.
bool NextWord(std::string_view& rest, std::string& word, std::string& error) {
    rest = SkipBlanks(rest);
    word.clear();
    if (rest.empty()) return false;
    if (rest.front() != '"') {
        size_t end = 0;
        while (end < rest.size() && !IsBlank(rest[end])) ++end;
        word = std::string(rest.substr(0, end));
        rest.remove_prefix(end);
        return true;
    }
    for (size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
            word += rest[++i];
        } else if (c == '"') {
            rest.remove_prefix(i + 1);
            return true;
        } else {
            word += c;
        }
    }
    error = "a quoted word is not closed";
    return false;
}

bool ParseSeconds(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

struct Syntax {
    CommandKind kind;
    const char* usage;
};

const std::map<std::string, Syntax, std::less<>>& Commands() {
    static const std::map<std::string, Syntax, std::less<>> commands = {
        {"wait", {CommandKind::Wait, "wait SECONDS"}},
        {"frames", {CommandKind::Frames, "frames N"}},
        {"tap", {CommandKind::Tap, "tap PATH"}},
        {"tap-at", {CommandKind::TapAt, "tap-at X Y"}},
        {"drag", {CommandKind::Drag, "drag X1 Y1 X2 Y2 SECONDS"}},
        {"pinch", {CommandKind::Pinch, "pinch X Y FROM TO SECONDS"}},
        {"type", {CommandKind::Type, "type TEXT"}},
        {"key", {CommandKind::Key, "key NAME"}},
        {"expect-text", {CommandKind::ExpectText, "expect-text PATH REGEX"}},
        {"expect-active", {CommandKind::ExpectActive, "expect-active PATH"}},
        {"expect-inactive", {CommandKind::ExpectInactive, "expect-inactive PATH"}},
        {"expect-log", {CommandKind::ExpectLog, "expect-log REGEX"}},
        {"expect-setting", {CommandKind::ExpectSetting, "expect-setting KEY REGEX"}},
        {"dump-scene", {CommandKind::DumpScene, "dump-scene FILE"}},
        {"dump-setting", {CommandKind::DumpSetting, "dump-setting KEY FILE"}},
        {"advance-clock", {CommandKind::AdvanceClock, "advance-clock SECONDS"}},
        {"screenshot", {CommandKind::Screenshot, "screenshot FILE"}},
        {"call", {CommandKind::Call, "call NAME [ARGUMENT]"}},
        {"quit", {CommandKind::Quit, "quit"}},
    };
    return commands;
}

std::string KnownCommands() {
    std::string out;
    for (const auto& entry : Commands()) out += (out.empty() ? "" : ", ") + entry.first;
    return out;
}

// Parses the arguments of one line into 'command'; returns what is wrong, or empty.
class LineReader {
public:
    LineReader(std::string_view rest, const Syntax& syntax, ScriptCommand& command)
        : rest_(rest), syntax_(syntax), command_(command) {}

    std::string Read() {
        switch (command_.kind) {
            case CommandKind::Wait:
            case CommandKind::AdvanceClock:
                return Numbers(1, command_.kind == CommandKind::Wait);
            case CommandKind::Frames: {
                std::string word;
                if (!Word(word)) return Usage();
                char* end = nullptr;
                command_.count = std::strtol(word.c_str(), &end, 10);
                if (*end != '\0' || command_.count < 0) return "the frame count '" + word + "' is not a whole number of 0 or more";
                return End();
            }
            case CommandKind::Tap:
            case CommandKind::ExpectActive:
            case CommandKind::ExpectInactive:
                return PathThen(false);
            case CommandKind::ExpectText:
                return PathThen(true);
            case CommandKind::TapAt:
                return Numbers(2, false);
            case CommandKind::Drag:
                return Numbers(5, true);
            case CommandKind::Pinch:
                return Numbers(5, true);
            case CommandKind::Type:
                command_.text = std::string(Rest(false));
                if (command_.text.empty()) return Usage();
                return {};
            case CommandKind::Key: {
                if (!Word(command_.key)) return Usage();
                command_.keyCode = engine::KeyCodeFromName(command_.key);
                if (command_.keyCode == engine::KeyCode::None)
                    return "'" + command_.key + "' is not a key name (e.g. Return, Escape, A, F5)";
                return End();
            }
            case CommandKind::ExpectLog:
                return Regex();
            case CommandKind::ExpectSetting:
                if (!Word(command_.key)) return Usage();
                return Regex();
            case CommandKind::DumpScene:
            case CommandKind::Screenshot:
                if (!Word(command_.text)) return Usage();
                return End();
            case CommandKind::DumpSetting:
                if (!Word(command_.key) || !Word(command_.text)) return Usage();
                return End();
            case CommandKind::Call:
                if (!Word(command_.key)) return Usage();
                command_.text = std::string(Rest(true));
                return {};
            case CommandKind::Quit:
                return End();
        }
        return Usage();
    }

private:
    std::string Usage() const { return error_.empty() ? "usage: " + std::string(syntax_.usage) : error_; }

    bool Word(std::string& out) { return NextWord(rest_, out, error_); }

    std::string_view Rest(bool trimEnd) {
        std::string_view rest = SkipBlanks(rest_);
        rest_ = {};
        if (trimEnd) return TrimEnd(rest);
        while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
        return rest;
    }

    std::string End() {
        if (!error_.empty()) return error_;
        if (!SkipBlanks(TrimEnd(rest_)).empty()) return "unexpected '" + std::string(SkipBlanks(TrimEnd(rest_))) + "'; " + Usage();
        return {};
    }

    // The last number of a command that takes seconds is a duration and may not be negative.
    std::string Numbers(int count, bool lastIsDuration) {
        for (int i = 0; i < count; ++i) {
            std::string word;
            if (!Word(word)) return Usage();
            if (!ParseSeconds(word, command_.numbers[i])) return "'" + word + "' is not a number; " + Usage();
        }
        if (lastIsDuration && command_.numbers[count - 1] < 0) return "the duration may not be negative; " + Usage();
        if (command_.kind == CommandKind::Pinch && (command_.numbers[2] < 0 || command_.numbers[3] < 0))
            return "pinch distances may not be negative; " + Usage();
        return End();
    }

    std::string PathThen(bool regex) {
        if (!Word(command_.path)) return Usage();
        if (std::string problem = ScenePath::Check(command_.path); !problem.empty()) return problem;
        return regex ? Regex() : End();
    }

    std::string Regex() {
        command_.pattern = std::string(Rest(true));
        if (command_.pattern.empty()) return Usage();
        try {
            command_.regex = std::regex(command_.pattern, std::regex::ECMAScript);
        } catch (const std::regex_error& e) {
            return "the regular expression '" + command_.pattern + "' does not compile: " + e.what();
        }
        return {};
    }

    std::string_view rest_;
    const Syntax& syntax_;
    ScriptCommand& command_;
    std::string error_;
};

}  // namespace

ScriptParser::Result ScriptParser::Parse(std::string_view script) {
    Result result;
    int number = 0;
    while (!script.empty() || number == 0) {
        ++number;
        const size_t newline = script.find('\n');
        std::string_view line = script.substr(0, newline);
        script = newline == std::string_view::npos ? std::string_view{} : script.substr(newline + 1);
        if (line.size() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view content = SkipBlanks(line);
        if (TrimEnd(content).empty() || content.front() == '#') continue;

        ScriptCommand command;
        command.line = number;
        command.source = std::string(TrimEnd(line));
        std::string_view rest = content;
        std::string name;
        std::string error;
        NextWord(rest, name, error);
        const auto found = Commands().find(name);
        if (found == Commands().end()) {
            result.error = ScriptFailure{number, command.source, "unknown command '" + name + "' (commands: " + KnownCommands() + ")"};
            result.commands.clear();
            return result;
        }
        command.kind = found->second.kind;
        if (std::string problem = LineReader(rest, found->second, command).Read(); !problem.empty()) {
            result.error = ScriptFailure{number, command.source, problem};
            result.commands.clear();
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

ScriptParser::Result ScriptParser::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Result result;
        result.error = ScriptFailure{0, file.string(), "the script file cannot be read"};
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

}  // namespace app::automation
