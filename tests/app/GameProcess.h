#pragma once
// Runs the real game program (the build's companion-house) as a child process, the way a player
// or CI starts it, and reads back what it wrote.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

struct GameRun {
    int status = -1;     // exit status, -1 when it did not exit normally
    std::string output;  // what it printed, as chosen by Capture
};

enum class Capture { Nothing, Output, OutputAndErrors };

// `args` follow the program on a shell command line; `environment` ("NAME=value ...") goes before
// it.
inline GameRun RunGame(const std::string& args, Capture capture = Capture::Output, const std::string& environment = {}) {
    const char* redirect = capture == Capture::Nothing ? " >/dev/null 2>&1"
                           : capture == Capture::Output ? " 2>/dev/null"
                                                        : " 2>&1";
    const std::string cmd = environment + " " + std::string(CH_GAME_BINARY) + " " + args + redirect;
    GameRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
