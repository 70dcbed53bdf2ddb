// A window start of the game beside a bare SDL2 + OpenGL window program (bench/bare_window.cpp),
// in one run: each iteration starts the program as a player would (a window on the offscreen
// video driver, the game over a data folder it has used before, --frames 1: up to its first
// frame shown, then out) and times it from fork to exit; peak_MiB is the child's peak resident
// memory. The game's counters hold its ratios to bare window starts run alternately with its own
// (one just before each), so that a machine's changing load weighs on both alike.
// The first frame is the start-up scene's (black); BM_GameStartMenuShown runs one frame more,
// the game scene's first, so that the figures of a start up to the start menu on screen stand
// beside those of the first frame.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

void Report(benchmark::State& state, const Figures& f, const char* ms, const char* peak) {
    state.counters[ms] = f.ms;
    state.counters[peak] = f.peakMiB;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Each iteration starts `args`; with `beside`, the bare window is started just before it, every
// time, so that both see the same load on a busy machine. start_ms is the median of the starts
// (one start slowed by the machine's other work does not move it), peak_MiB the highest peak.
void Measure(benchmark::State& state, const std::vector<std::string>& args, bool beside) {
    std::vector<double> times, bareTimes;
    double peak = 0, barePeak = 0;
    for (auto _ : state) {
        const Run reference = beside ? Start({CH_BARE_WINDOW_BINARY}) : Run{0, 0, true};
        const Run run = Start(args);
        if (!run.ok || !reference.ok) {
            state.SkipWithError("the program did not start and stop cleanly");
            return;
        }
        state.SetIterationTime(run.seconds);
        times.push_back(1000.0 * run.seconds);
        peak = std::max(peak, run.peakMiB);
        bareTimes.push_back(1000.0 * reference.seconds);
        barePeak = std::max(barePeak, reference.peakMiB);
    }
    const Figures f{Median(times), peak};
    Report(state, f, "start_ms", "peak_MiB");
    if (!beside) return;
    const Figures bare{Median(bareTimes), barePeak};
    Report(state, bare, "bare_start_ms", "bare_peak_MiB");
    state.counters["start_ratio"] = f.ms / bare.ms;
    state.counters["memory_ratio"] = f.peakMiB / bare.peakMiB;
}

void BM_BareWindowStart(benchmark::State& state) { Measure(state, {CH_BARE_WINDOW_BINARY}, false); }

void GameStart(benchmark::State& state, const char* frames) {
    const fs::path data = fs::temp_directory_path() / ("bench-window-start-" + std::to_string(::getpid()));
    // CH_BENCH_GAME names another build of the game to start instead (an earlier one, to compare).
    const char* other = std::getenv("CH_BENCH_GAME");
    const std::string game = other && *other ? other : CH_GAME_BINARY;
    const std::vector<std::string> args = {game, "--data-dir", data.string(), "--frames", frames};
    Start(args);  // the first run makes the data folder, as a new player's first start does
    Measure(state, args, true);
    fs::remove_all(data);
}

void BM_GameWindowStart(benchmark::State& state) { GameStart(state, "1"); }
void BM_GameStartMenuShown(benchmark::State& state) { GameStart(state, "2"); }

}  // namespace

BENCHMARK(BM_BareWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_GameWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_GameStartMenuShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

BENCHMARK_MAIN();
