#pragma once
// The program's flags and commands, parsed from argv. Parsing never exits: it reports what is
// wrong so the caller can print it and choose the exit status.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool fast = false;
    // Informational lines on stderr too (they always go to the log file).
    bool verbose = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> configFile;
    std::optional<std::string> script;
    std::optional<std::string> screenshot;
    std::optional<std::string> audioOut;
    int windowWidth = 540;
    int windowHeight = 960;
    std::optional<long> frames;
    std::optional<double> seconds;
    // A tool command instead of the game, e.g. {"save", "normalize", FILE}.
    std::vector<std::string> command;

    std::string error;  // empty when parsing succeeded
};

CommandLine ParseCommandLine(int argc, const char* const* argv);
std::string UsageText();

}  // namespace app
