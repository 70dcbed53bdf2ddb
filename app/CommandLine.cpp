/*
 * Turns argv into a CommandLine value and holds the help text. ParseCommandLine walks the
 * arguments once, left to right: flags fill fields until the first bare word, and from there on
 * everything is gathered as a tool command. The first failure becomes the error text and ends the
 * walk. Fields set before it keep their values, so a caller looks at error before anything else,
 * help included.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace app {
namespace {

// Succeeds only when the whole text is one number: "12" passes, while "", "+12", " 12" and "12px"
// fail, as does a value too large for T. With "12px" out has already become 12, so it counts only
// on true.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// For "540x960" the x is at 3, giving w = 540 and h = 960; "540x960x2" fails because "960x2" is
// not wholly a number. Both sides must lie in 64..16384, ends included. w and h may have changed
// even when the result is false.
bool ParseSize(std::string_view text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 16384 &&
           h <= 16384;
}

}  // namespace

// The 540x960 below repeats the starting values in CommandLine, so the two must change together.
std::string UsageText() {
    return "usage: companion-house [flags]\n"
           "       companion-house save normalize FILE\n"
           "       companion-house model fetch [REPO FILE...]\n"
           "       companion-house model list\n"
           "\n"
           "flags:\n"
           "  --headless          run without a window (also chosen when no display is available)\n"
           "  --window WxH        window size in pixels (default 540x960)\n"
           "  --data-dir DIR      keep the settings store, log and local cloud in DIR\n"
           "  --config FILE       deployment settings (JSON); environment variables override it\n"
           "  --script FILE       play an automation script against the running game\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds\n"
           "  --fast              run fixed 1/60 s frames back to back instead of real time\n"
           "  --screenshot FILE   write a PNG of the last frame (window or offscreen)\n"
           "  --audio-out FILE    also write everything the mixer plays to a WAV file\n"
           "  --verbose           also print informational lines (the log file always has them)\n"
           "  --help              show this text\n"
           "\n"
           "commands:\n"
           "  save normalize FILE read FILE as a save document and write it back in the game's own form\n"
           "  model fetch         fetch the game's default models from the model hub into its cache\n"
           "  model fetch REPO FILE...\n"
           "                      fetch files of a hub repository (owner/name[@revision]) into the cache\n"
           "  model list          list the models in the hub cache, with their sizes\n";
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    auto fail = [&](std::string message) {
        if (cl.error.empty()) cl.error = std::move(message);
    };
    for (int i = 1; i < argc && cl.error.empty(); ++i) {
        const std::string_view arg = argv[i];
        // Moves i past the value, so the loop does not read it again as a flag. The value is taken
        // as it stands, even when it begins with a dash.
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                fail(std::string(flag) + " needs a value");
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        // After one bare word everything lands in command, dashes included, so the program's own
        // flags must come before it.
        if (!cl.command.empty() || (arg.size() > 0 && arg[0] != '-')) {
            cl.command.emplace_back(arg);
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--fast") {
            cl.fast = true;
        } else if (arg == "--verbose" || arg == "-v") {
            cl.verbose = true;
        } else if (arg == "--data-dir") {
            cl.dataDir = value("--data-dir");
        } else if (arg == "--config") {
            cl.configFile = value("--config");
        } else if (arg == "--script") {
            cl.script = value("--script");
        } else if (arg == "--screenshot") {
            cl.screenshot = value("--screenshot");
        } else if (arg == "--audio-out") {
            cl.audioOut = value("--audio-out");
        } else if (arg == "--window") {
            if (auto v = value("--window"); v && !ParseSize(*v, cl.windowWidth, cl.windowHeight))
                fail("--window takes WIDTHxHEIGHT, e.g. 540x960");
        } else if (arg == "--frames") {
            long n = 0;
            if (auto v = value("--frames"); v) {
                if (!ParseNumber(std::string_view(*v), n) || n < 0) fail("--frames takes a whole number");
                else cl.frames = n;
            }
        } else if (arg == "--seconds") {
            if (auto v = value("--seconds"); v) {
                char* end = nullptr;
                const double s = std::strtod(v->c_str(), &end);
                // An empty text converts to nothing yet leaves end at the terminator, hence its
                // own test. Writing !(s >= 0) refuses NaN as well as negative numbers.
                if (v->empty() || *end != '\0' || !(s >= 0)) fail("--seconds takes a number of seconds");
                else cl.seconds = s;
            }
        } else {
            fail("unknown flag " + std::string(arg) + " (see --help)");
        }
    }
    return cl;
}

}  // namespace app
