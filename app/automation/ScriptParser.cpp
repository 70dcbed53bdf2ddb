/*
 * Turns the text of an automation script into checked commands, or into one error that quotes the
 * first bad line. Load reads the whole file and hands it to Parse, which splits it into numbered
 * lines and looks up the first word of each in a table generated from the Command variant. The
 * table entry runs that command's Reader, which pulls typed arguments off the line through a Words
 * object and ends with Finish. Words carries the unread rest of the line and the first problem
 * from one read to the next, so argument order matters and Finish has to come last.
 */
#include "app/automation/ScriptParser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>

#include "app/automation/ScenePath.h"

namespace app::automation {
namespace {

using namespace commands;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Carriage returns go as well as blanks, although IsBlank does not count them: they are dropped at
// the end of a line but do not separate words.
std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

// Fifteen significant digits keep limits and typed values readable in messages: with the stream's
// default of six, 1234567 would print as 1.23457e+06.
std::string Format(double value) {
    std::ostringstream out;
    out.precision(15);
    out << value;
    return out.str();
}

// Reads one word (plain or double-quoted) off the front of 'rest'. Returns false with 'error'
// set when a quoted word is not closed.
bool NextWord(std::string_view& rest, std::string& word, std::string& error) {
    rest = SkipBlanks(rest);
    word.clear();
    // Running out of words is reported by false alone, with 'error' left empty; Word then fills in
    // the usage text.
    if (rest.empty()) return false;
    // A quote counts only as the first character of a word; further in, as in ab"c, it is kept as
    // an ordinary character.
    if (rest.front() != '"') {
        size_t end = 0;
        while (end < rest.size() && !IsBlank(rest[end])) ++end;
        word = std::string(rest.substr(0, end));
        rest.remove_prefix(end);
        return true;
    }
    for (size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        // A backslash escapes only a quote or another backslash and otherwise stands for itself:
        // "say \"hi\"" reads as say "hi", while "a\d" keeps its backslash.
        if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
            word += rest[++i];
        } else if (c == '"') {
            // i is the closing quote's index, so i + 1 drops it too. An empty pair of quotes gets
            // here at i = 1 and yields an empty word that counts as read.
            rest.remove_prefix(i + 1);
            return true;
        } else {
            word += c;
        }
    }
    error = "a quoted word is not closed";
    return false;
}

// The arguments of one line, read left to right. The first problem sticks: later reads return
// empty values and Finish reports that problem, so each command's reader is a single expression.
class Words {
public:
    Words(std::string_view rest, std::string_view usage) : rest_(rest), usage_(usage) {}

    std::string Word() {
        std::string word;
        // NextWord writes straight into error_, so after an unclosed quote the Fail here changes
        // nothing and the more exact message stays.
        if (error_.empty() && !NextWord(rest_, word, error_)) Fail(Usage());
        return word;
    }

    std::string Path() {
        std::string path = Word();
        if (error_.empty()) {
            if (auto checked = ScenePath::Check(path); !checked) Fail(checked.error().text);
        }
        return path;
    }

    // The rest of the line as written; only the type command keeps trailing blanks.
    std::string Rest(bool trimEnd) {
        std::string_view rest = SkipBlanks(rest_);
        // Emptied so that Finish finds nothing left over after a command that takes the rest of
        // its line.
        rest_ = {};
        if (trimEnd) return std::string(TrimEnd(rest));
        while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
        return std::string(rest);
    }

    // Quotes are not interpreted here, so they become part of the text. Leading blanks are skipped
    // in either mode, so "type" followed by blanks alone is refused with the usage.
    std::string RequiredRest(bool trimEnd) {
        std::string rest = error_.empty() ? Rest(trimEnd) : std::string();
        if (error_.empty() && rest.empty()) Fail(Usage());
        return rest;
    }

    ScriptPattern Pattern() {
        const std::string source = RequiredRest(true);
        if (!error_.empty()) return {};
        auto compiled = ScriptPattern::Compile(source);
        if (!compiled) {
            Fail(compiled.error().text);
            return {};
        }
        return std::move(compiled).value();
    }

    double Coordinate() {
        const double value = Number();
        // After a failed Number the value is 0, which passes this test; the same holds for the
        // range checks of the other readers built on Number.
        if (std::fabs(value) > ScriptParser::kMaxCoordinate)
            Fail("'" + Format(value) + "' is off any screen (at most " + Format(ScriptParser::kMaxCoordinate) +
                 " pixels either way); " + Usage());
        return value;
    }

    double Distance() {
        const double value = Coordinate();
        if (value < 0) Fail("pinch distances may not be negative; " + Usage());
        return value;
    }

    // Seconds a command lasts: from 0 to a day of game time.
    double Duration() {
        const double value = Number();
        if (value < 0) Fail("the duration may not be negative; " + Usage());
        if (value > ScriptParser::kMaxSeconds)
            Fail(Format(value) + " seconds is longer than a script may wait (at most " +
                 Format(ScriptParser::kMaxSeconds) + ", a day); " + Usage());
        return value;
    }

    // Unlike Duration this accepts negative values, since the clock can be moved back; only the
    // size of the step is limited.
    double ClockSeconds() {
        const double value = Number();
        if (std::fabs(value) > ScriptParser::kMaxClockSeconds)
            Fail(Format(value) + " seconds moves the clock by more than a century (at most " +
                 Format(ScriptParser::kMaxClockSeconds) + " either way); " + Usage());
        return value;
    }

    long FrameCount() {
        const std::string word = Word();
        if (!error_.empty()) return 0;
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an older ERANGE would otherwise
        // make a good count look too large.
        errno = 0;
        const long count = std::strtol(word.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so 2.5 leaves end at the point and is
        // refused. A huge negative number is clamped to the lowest long and is caught here as
        // negative, before the range test.
        if (*end != '\0' || count < 0) {
            Fail("the frame count '" + word + "' is not a whole number of 0 or more");
        } else if (errno == ERANGE || count > ScriptParser::kMaxFrames) {
            Fail("the frame count '" + word + "' is more than a script may wait (at most " +
                 std::to_string(ScriptParser::kMaxFrames) + ", a day at 60 frames a second)");
        }
        return count;
    }

    // None doubles as the "no such key" answer, so it can never be the code of a key command that
    // parsed. After an earlier problem the lookup is skipped.
    engine::KeyCode KeyCode(const std::string& name) {
        if (!error_.empty()) return engine::KeyCode::None;
        const engine::KeyCode code = engine::KeyCodeFromName(name);
        if (code == engine::KeyCode::None) Fail("'" + name + "' is not a key name (e.g. Return, Escape, A, F5)");
        return code;
    }

    // The command read, or the first problem; words left over are a problem too.
    template <class T>
    engine::Result<T> Finish(T command) {
        // The command argument is fully read before this body runs, so error_ already covers its
        // fields. For "wait 1 2" the reads succeed, 2 is left over and the line is refused.
        if (error_.empty()) {
            const std::string_view left = SkipBlanks(TrimEnd(rest_));
            if (!left.empty()) Fail("unexpected '" + std::string(left) + "'; " + Usage());
        }
        if (!error_.empty()) return engine::Fail(engine::ErrorKind::Invalid, error_);
        return command;
    }

private:
    std::string Usage() const { return "usage: " + std::string(usage_); }

    void Fail(std::string message) {
        // Only the first message is kept, because later ones are mostly consequences of it.
        if (error_.empty()) error_ = std::move(message);
    }

    double Number() {
        const std::string word = Word();
        if (!error_.empty()) return 0;
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        // The empty test is needed because a quoted empty word leaves end at the terminator and
        // would pass as 0. The finite test refuses inf, nan and overflows such as 1e999, so
        // callers can rely on plain comparisons.
        if (word.empty() || *end != '\0' || !std::isfinite(value)) {
            Fail("'" + word + "' is not a number; " + Usage());
            return 0;
        }
        return value;
    }

    // A view into the script text given to Parse, moved forward by each read; the values handed
    // out are copies, so commands do not depend on that text.
    std::string_view rest_;
    std::string_view usage_;
    // Empty means no problem so far, which is why a message given to Fail must have some text to
    // count as a failure.
    std::string error_;
};

// One reader per command, named by the command's type. Braced lists read left to right, so the
// arguments are read in the order they are written.
template <class T>
struct Reader;

template <> struct Reader<Wait> { static auto Read(Words& in) { return in.Finish(Wait{in.Duration()}); } };
template <> struct Reader<Frames> { static auto Read(Words& in) { return in.Finish(Frames{in.FrameCount()}); } };
template <> struct Reader<Tap> { static auto Read(Words& in) { return in.Finish(Tap{in.Path()}); } };
template <> struct Reader<TapAt> {
    static auto Read(Words& in) { return in.Finish(TapAt{in.Coordinate(), in.Coordinate()}); }
};
template <> struct Reader<Drag> {
    static auto Read(Words& in) {
        return in.Finish(Drag{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Duration()});
    }
};
template <> struct Reader<Pinch> {
    static auto Read(Words& in) {
        return in.Finish(Pinch{in.Coordinate(), in.Coordinate(), in.Distance(), in.Distance(), in.Duration()});
    }
};
template <> struct Reader<Type> { static auto Read(Words& in) { return in.Finish(Type{in.RequiredRest(false)}); } };
template <> struct Reader<Key> {
    static auto Read(Words& in) {
        // The name is read into a local first because the code is derived from it and the command
        // keeps both.
        std::string name = in.Word();
        const engine::KeyCode code = in.KeyCode(name);
        return in.Finish(Key{std::move(name), code});
    }
};
template <> struct Reader<ExpectText> {
    static auto Read(Words& in) { return in.Finish(ExpectText{in.Path(), in.Pattern()}); }
};
template <> struct Reader<ExpectActive> {
    static auto Read(Words& in) { return in.Finish(ExpectActive{in.Path()}); }
};
template <> struct Reader<ExpectInactive> {
    static auto Read(Words& in) { return in.Finish(ExpectInactive{in.Path()}); }
};
template <> struct Reader<ExpectLog> { static auto Read(Words& in) { return in.Finish(ExpectLog{in.Pattern()}); } };
template <> struct Reader<ExpectSetting> {
    static auto Read(Words& in) { return in.Finish(ExpectSetting{in.Word(), in.Pattern()}); }
};
template <> struct Reader<DumpScene> { static auto Read(Words& in) { return in.Finish(DumpScene{in.Word()}); } };
template <> struct Reader<DumpSetting> {
    static auto Read(Words& in) { return in.Finish(DumpSetting{in.Word(), in.Word()}); }
};
template <> struct Reader<AdvanceClock> {
    static auto Read(Words& in) { return in.Finish(AdvanceClock{in.ClockSeconds()}); }
};
template <> struct Reader<Screenshot> { static auto Read(Words& in) { return in.Finish(Screenshot{in.Word()}); } };
template <> struct Reader<Call> {
    // Rest, not RequiredRest, since the argument is optional: "call NAME" gives an empty one.
    static auto Read(Words& in) { return in.Finish(Call{in.Word(), in.Rest(true)}); }
};
template <> struct Reader<SpeakInto> { static auto Read(Words& in) { return in.Finish(SpeakInto{in.Word()}); } };
template <> struct Reader<Quit> { static auto Read(Words& in) { return in.Finish(Quit{}); } };

struct Syntax {
    std::string_view usage;
    engine::Result<Command> (*read)(Words&);
};

// Widens the command's own result type to Result<Command>, so that all readers share one signature
// and fit the pointer in Syntax. A variant alternative without a Reader specialisation fails to
// compile here.
template <class T>
engine::Result<Command> ReadAs(Words& in) {
    auto command = Reader<T>::Read(in);
    if (!command) return command.error();
    return Command(std::move(command).value());
}

// Expands to one entry per alternative of Command: index 0 gives the key "wait" with Wait's usage
// and &ReadAs<Wait>. A command added to the variant therefore enters the table by itself.
template <size_t... I>
std::map<std::string_view, Syntax, std::less<>> MakeCommands(std::index_sequence<I...>) {
    return {{std::variant_alternative_t<I, Command>::name,
             Syntax{std::variant_alternative_t<I, Command>::usage, &ReadAs<std::variant_alternative_t<I, Command>>}}...};
}

const std::map<std::string_view, Syntax, std::less<>>& Commands() {
    static const auto commands = MakeCommands(std::make_index_sequence<std::variant_size_v<Command>>());
    return commands;
}

std::string KnownCommands() {
    std::string out;
    for (const auto& entry : Commands()) out += (out.empty() ? "" : ", ") + std::string(entry.first);
    return out;
}

}  // namespace

namespace {

// Folds the line number, the line and the message into one error text, the form in which both
// Parse and Load report failures.
engine::Error Refused(engine::ErrorKind kind, const ScriptFailure& failure) { return engine::Fail(kind, failure.Describe()); }

}  // namespace

// All or nothing: the first bad line ends the parse and the commands before it are discarded, so
// no script starts with an error further down.
engine::Result<std::vector<ScriptCommand>> ScriptParser::Parse(std::string_view script) {
    using engine::ErrorKind;
    std::vector<ScriptCommand> commands;
    int number = 0;
    // The number test lets an empty script pass through once as a blank line, giving an empty
    // list. A final line break adds no extra line, because nothing is left after it.
    while (!script.empty() || number == 0) {
        ++number;
        const size_t newline = script.find('\n');
        std::string_view line = script.substr(0, newline);
        script = newline == std::string_view::npos ? std::string_view{} : script.substr(newline + 1);
        // For files with CRLF line breaks: NextWord does not stop at a carriage return, so "quit"
        // would otherwise be looked up with one attached.
        if (line.size() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view content = SkipBlanks(line);
        // Skipped lines have already been counted, so reported numbers match the file. The blank
        // test comes first because front() needs a character.
        if (TrimEnd(content).empty() || content.front() == '#') continue;

        const std::string source(TrimEnd(line));
        std::string_view rest = content;
        std::string name;
        std::string error;
        NextWord(rest, name, error);
        const auto found = Commands().find(name);
        if (found == Commands().end())
            return Refused(ErrorKind::Invalid,
                           {number, source, "unknown command '" + name + "' (commands: " + KnownCommands() + ")"});
        Words words(rest, found->second.usage);
        auto command = found->second.read(words);
        if (!command) return Refused(ErrorKind::Invalid, {number, source, command.error().text});
        commands.push_back(ScriptCommand{number, source, std::move(command).value()});
    }
    return commands;
}

engine::Result<std::vector<ScriptCommand>> ScriptParser::Load(const std::filesystem::path& file) {
    using engine::ErrorKind;
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return Refused(ErrorKind::Invalid, {0, file.string(), "this is a folder; --script wants a script file"});
    std::ifstream in(file, std::ios::binary);
    std::string text;
    char buffer[1 << 16];
    // The last read usually comes up short and sets the fail state, yet its bytes still count,
    // hence the gcount test. The next round then stops on the stream state.
    while (in && (in.read(buffer, sizeof buffer) || in.gcount() > 0)) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Tested after each block, so an oversized file is given up at most one buffer past the
        // limit instead of being loaded whole.
        if (text.size() > kMaxScriptBytes)
            return Refused(ErrorKind::Invalid, {0, file.string(),
                                                "the script file is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB"});
    }
    // A file that would not open, or a read that failed part way, must not run what was read
    // so far as if it were the whole script.
    if (!in.is_open() || in.bad()) {
        const ErrorKind kind = std::filesystem::exists(file, ec) ? ErrorKind::Io : ErrorKind::NotFound;
        return Refused(kind, {0, file.string(), "the script file cannot be read"});
    }
    return Parse(text);
}

}  // namespace app::automation
