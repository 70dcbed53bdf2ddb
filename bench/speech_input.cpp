// The speech recogniser against whisper.cpp's own whisper-cli, on the same model file, the same
// 10 s of speech and the same threads and decoding (greedy, no timestamps, non-speech tokens
// suppressed, English, CPU), in one run: the real-time factor (seconds of work per second of
// speech) through WhisperModel as the game calls it, and whisper-cli's own transcription time
// (its "total time" less its "load time"). Also the time from letting go of the talk button to
// the words on the main thread: the recording weighed, handed to SpeechInput's worker,
// transcribed and posted back, with the model already loaded.
// The speech: espeak-ng saying the tests' sentences over and over, cut at 10 s.
// The model: COMPANION_BENCH_SPEECH_MODEL (a hub repository or a whisper.cpp file), by default
// the test model openai/whisper-tiny converted as the game converts it. Threads:
// COMPANION_BENCH_THREADS, by default the game's (half the cores, 1 to 4). whisper-cli is built
// with cmake --build build/release --target whisper_cli. COMPANION_BENCH_SHOW=1 prints what
// WhisperModel heard. Run it pinned, e.g.
//   taskset -c 0-3 build/release/bench/bench_speech_input
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "engine/core/Application.h"
#include "platform/stt/HeardSound.h"
#include "platform/stt/SpeechInput.h"
#include "platform/stt/SpeechInputFiles.h"
#include "platform/stt/WhisperModel.h"
#include "tests/support/SpokenSentences.h"

namespace {

using namespace platform::stt;
using Clock = std::chrono::steady_clock;

constexpr double kSpeechSeconds = 10.0;

int Threads() {
    const char* env = std::getenv("COMPANION_BENCH_THREADS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 0;
}

const std::filesystem::path& ModelPath() {
    static std::filesystem::path path = [] {
        const char* env = std::getenv("COMPANION_BENCH_SPEECH_MODEL");
        const std::string name = env && *env ? env : "openai/whisper-tiny";
        auto ref = platform::llm::ModelReference::Parse(name);
        if (!ref) return std::filesystem::path();
        platform::models::ModelHub hub(platform::models::HubSettings::FromEnvironment());
        auto file = SpeechInputFiles::Prepare(hub, *ref);
        if (!file) std::fprintf(stderr, "bench_speech_input: %s\n", file.error().text.c_str());
        return file ? *file : std::filesystem::path();
    }();
    return path;
}

const std::vector<float>& Speech() {
    static const std::vector<float> speech = [] {
        std::vector<float> samples;
        while (samples.size() < static_cast<std::size_t>(kSpeechSeconds * 16000)) {
            for (const auto& sentence : testing_support::PlayerSentences()) {
                const auto spoken = testing_support::Spoken16k(sentence);
                samples.insert(samples.end(), spoken.begin(), spoken.end());
                samples.insert(samples.end(), 4800, 0.0f);
            }
        }
        samples.resize(static_cast<std::size_t>(kSpeechSeconds * 16000));
        return samples;
    }();
    return speech;
}

std::unique_ptr<WhisperModel>& Model(benchmark::State& state) {
    static std::unique_ptr<WhisperModel> model;
    if (!model && !ModelPath().empty()) {
        auto loaded = WhisperModel::Load(ModelPath(), Threads());
        if (loaded) model = std::move(*loaded);
        else state.SkipWithError(loaded.error().text.c_str());
    }
    if (!model) state.SkipWithError("no model");
    return model;
}

void BM_WhisperModelTranscribe(benchmark::State& state) {
    auto& model = Model(state);
    if (!model) return;
    double seconds = 0;
    std::size_t characters = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto text = model->Transcribe(Speech(), "en");
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!text) return state.SkipWithError(text.error().text.c_str());
        characters = text->size();
        if (std::getenv("COMPANION_BENCH_SHOW")) std::fprintf(stderr, "heard: %s\n", text->c_str());
    }
    state.counters["rtf"] = seconds / static_cast<double>(state.iterations()) / kSpeechSeconds;
    state.counters["threads"] = model->threads();
    state.counters["characters"] = static_cast<double>(characters);
}

// whisper-cli from the same whisper.cpp source and ggml, on the same file, speech and threads.
void BM_WhisperCli(benchmark::State& state) {
#ifdef CH_WHISPER_CLI_PROGRAM
    auto& model = Model(state);
    if (!model) return;
    const auto wav = std::filesystem::temp_directory_path() / "bench_speech_input.wav";
    testing_support::WriteWav(wav, Speech(), 16000);
    const std::string command = std::string(CH_WHISPER_CLI_PROGRAM) + " -m " + ModelPath().string() + " -f " + wav.string() +
                                " -t " + std::to_string(model->threads()) + " -bs 1 -nt -sns -l en -ng 2>&1";
    const std::regex total(R"(total time =\s*([0-9.]+) ms)"), load(R"(load time =\s*([0-9.]+) ms)");
    double seconds = 0;
    for (auto _ : state) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
        if (!pipe) return state.SkipWithError("cannot run whisper-cli");
        std::string output;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
        std::smatch t, l;
        if (!std::regex_search(output, t, total) || !std::regex_search(output, l, load)) {
            return state.SkipWithError("whisper-cli printed no timings (build the whisper_cli target)");
        }
        seconds += (std::stod(t[1]) - std::stod(l[1])) / 1000.0;
    }
    state.counters["rtf"] = seconds / static_cast<double>(state.iterations()) / kSpeechSeconds;
    state.counters["threads"] = model->threads();
    std::filesystem::remove(wav);
#else
    state.SkipWithError("whisper-cli is not configured in this tree");
#endif
}

// From the talk button's release to the words on the main thread, for a 1.6 s line.
void BM_ReleaseToText(benchmark::State& state) {
    if (ModelPath().empty()) return state.SkipWithError("no model");
    engine::Application app;
    SpeechInputSettings settings;
    settings.model = ModelPath().string();
    settings.threads = Threads();
    SpeechInput input(settings, nullptr);
    const auto line = testing_support::Spoken16k("Hello, how are you today");
    auto hear = [&] {
        std::optional<engine::Result<std::string>> heard;
        if (HeardSound::Of(line).kind != HeardKind::Sound) return false;
        input.Recognize(line, [&](engine::Result<std::string> text) { heard = std::move(text); });
        while (!heard) app.Step(1.0f / 60.0f);
        return static_cast<bool>(*heard);
    };
    if (!hear()) return state.SkipWithError("the line was not heard");  // loads the model
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!hear()) return state.SkipWithError("the line was not heard");
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["release_to_text_ms"] = 1000 * seconds / static_cast<double>(state.iterations());
    state.counters["line_s"] = static_cast<double>(line.size()) / 16000.0;
}

}  // namespace

BENCHMARK(BM_WhisperCli)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhisperModelTranscribe)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseToText)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
