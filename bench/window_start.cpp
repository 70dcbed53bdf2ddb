// A window start of the game beside a bare SDL2 + OpenGL window program (bench/bare_window.cpp),
// in one run: each iteration starts the program as a player would (a window on the offscreen
// video driver, the game over a data folder it has used before, --frames 1: up to its first
// frame shown, then out) and times it from fork to exit; peak_MiB is the child's peak resident
// memory. The game's counters hold its ratios to the bare window measured just before it.
// The first frame is the start-up scene's (black); BM_GameStartMenuShown runs one frame more,
// the game scene's first, so that the figures of a start up to the start menu on screen stand
// beside those of the first frame.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

Run Start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (FILE* quiet = std::freopen("/dev/null", "w", stderr)) (void)quiet;
        if (FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Run run;
    if (pid < 0) return run;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

struct Figures {
    double ms = 0;
    double peakMiB = 0;
};
Figures bare;

Figures Measure(benchmark::State& state, const std::vector<std::string>& args) {
    double total = 0, peak = 0;
    for (auto _ : state) {
        const Run run = Start(args);
        if (!run.ok) {
            state.SkipWithError("the program did not start and stop cleanly");
            return {};
        }
        state.SetIterationTime(run.seconds);
        total += run.seconds;
        peak = std::max(peak, run.peakMiB);
    }
    Figures f{1000.0 * total / static_cast<double>(state.iterations()), peak};
    state.counters["start_ms"] = f.ms;
    state.counters["peak_MiB"] = f.peakMiB;
    return f;
}

void BM_BareWindowStart(benchmark::State& state) { bare = Measure(state, {CH_BARE_WINDOW_BINARY}); }

void GameStart(benchmark::State& state, const char* frames) {
    const fs::path data = fs::temp_directory_path() / ("bench-window-start-" + std::to_string(::getpid()));
    const std::vector<std::string> args = {CH_GAME_BINARY, "--data-dir", data.string(), "--frames", frames};
    Start(args);  // the first run makes the data folder, as a new player's first start does
    const Figures game = Measure(state, args);
    fs::remove_all(data);
    if (bare.ms > 0) {
        state.counters["start_ratio"] = game.ms / bare.ms;
        state.counters["memory_ratio"] = game.peakMiB / bare.peakMiB;
    }
}

void BM_GameWindowStart(benchmark::State& state) { GameStart(state, "1"); }
void BM_GameStartMenuShown(benchmark::State& state) { GameStart(state, "2"); }

}  // namespace

BENCHMARK(BM_BareWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GameWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GameStartMenuShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
