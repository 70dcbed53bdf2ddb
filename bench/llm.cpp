// The local language model against llama.cpp's own llama-bench, on the same GGUF file with the
// same threads, in one run: prompt tokens per second, generated tokens per second and the time to
// the first piece of text, through LanguageModel exactly as the game uses it (worker thread,
// chat template, sampler chain, pieces posted to the main thread). Also the resident memory a
// loaded model adds against its file and context cache, and the main thread's frame while a
// reply is generated against an idle one.
// The model: COMPANION_BENCH_MODEL (a .gguf path or a hub repository), by default the test
// model HuggingFaceTB/SmolLM2-135M-Instruct converted as the game converts it.
// llama-bench's prompt figure is of a prompt run from an empty context and its generation
// figure of tokens generated after a prompt as long as ours (-d), as our reply is. Both sides are
// measured alike: one run first that is not counted (llama-bench's warm-up), then the mean of each
// repetition's rate (llama-bench's avg_ts), so that one run a busy machine slowed weighs as much
// as any other rather than as much as its time.
// Threads: COMPANION_BENCH_THREADS, by default the game's (cores - 1). Run it pinned, e.g.
//   taskset -c 0,1 build/release/bench/bench_llm
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/services/EngineServices.h"
#include "platform/llm/LanguageModel.h"
#include "platform/llm/LocalModelFiles.h"

namespace {

using namespace platform::llm;
using Clock = std::chrono::steady_clock;

constexpr int kPromptTokens = 128;
constexpr int kReplyTokens = 64;
constexpr int kContextTokens = 2048;
constexpr int kRepetitions = 5;

int Threads() {
    const char* env = std::getenv("COMPANION_BENCH_THREADS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : LanguageModel::DefaultThreads();
}

const std::filesystem::path& ModelPath() {
    static std::filesystem::path path = [] {
        const char* env = std::getenv("COMPANION_BENCH_MODEL");
        const std::string name = env && *env ? env : "HuggingFaceTB/SmolLM2-135M-Instruct";
        auto ref = ModelReference::Parse(name);
        if (!ref) return std::filesystem::path();
        platform::models::ModelHub hub(platform::models::HubSettings::FromEnvironment());
        auto gguf = LocalModelFiles::Prepare(hub, *ref);
        if (!gguf) std::fprintf(stderr, "bench_llm: %s\n", gguf.error().text.c_str());
        return gguf ? *gguf : std::filesystem::path();
    }();
    return path;
}

std::uint64_t ResidentBytes() {
    std::ifstream in("/proc/self/status");
    std::string key;
    std::uint64_t kib = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    }
    return kib;
}

std::unique_ptr<LanguageModel>& Model(benchmark::State& state) {
    static std::unique_ptr<LanguageModel> model;
    if (!model && !ModelPath().empty()) {
        auto loaded = LanguageModel::Load(ModelPath(), LoadOptions{Threads(), kContextTokens});
        if (loaded) model = std::move(*loaded);
        else state.SkipWithError(loaded.error().text.c_str());
    }
    if (!model) state.SkipWithError("no model");
    return model;
}

// A system turn that makes the prompt kPromptTokens long, different in its first words each
// time so that nothing of it is in the context cache already.
std::vector<ChatTurn> Turns(LanguageModel& model, int iteration) {
    std::string system = "Visit " + std::to_string(iteration) + ". You are Mia, a cheerful companion who lives in a small house.";
    std::vector<ChatTurn> turns = {{"system", system}, {"user", "Tell me a long story about your day in the garden."}};
    while (model.Tokenize(*model.FormatPrompt(turns), true).size() < static_cast<std::size_t>(kPromptTokens)) {
        turns[0].content += " You like tea.";
    }
    return turns;
}

struct Run {
    GenerationStats stats;
    double frameSeconds = 0;
    int frames = 0;
};

Run Generate(LanguageModel& model, engine::Application& app, int iteration) {
    GenerateOptions options;
    options.temperature = 0;
    options.presencePenalty = 0;
    options.maxTokens = kReplyTokens;
    std::optional<engine::Result<std::string>> done;
    model.Generate(Turns(model, iteration), options, [](const std::string&) {}, [&](engine::Result<std::string> r) { done = std::move(r); });
    Run run;
    while (!done) {
        const auto start = Clock::now();
        app.Step(1.0f / 60.0f);
        run.frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++run.frames;
        // Frames paced at 60 Hz, as the game runs them.
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
    run.stats = model.LastStats();
    return run;
}

void BM_LanguageModelReply(benchmark::State& state) {
    auto& model = Model(state);
    if (!model) return;
    engine::Application app;
    engine::AddEngineServices(app);
    Generate(*model, app, 0);  // the warm-up, as llama-bench runs one
    double promptTokens = 0, promptRate = 0, replyTokens = 0, replyRate = 0, firstPiece = 0;
    int iteration = 0;
    for (auto _ : state) {
        const Run run = Generate(*model, app, ++iteration);
        promptTokens += run.stats.promptTokensRun;
        promptRate += run.stats.promptTokensRun / run.stats.promptSeconds;
        replyTokens += run.stats.replyTokens;
        replyRate += run.stats.replyTokens / run.stats.replySeconds;
        firstPiece += run.stats.firstPieceSeconds;
    }
    state.counters["prompt_tps"] = promptRate / iteration;
    state.counters["gen_tps"] = replyRate / iteration;
    state.counters["first_piece_ms"] = 1000 * firstPiece / iteration;
    state.counters["prompt_tokens"] = promptTokens / iteration;
    state.counters["reply_tokens"] = replyTokens / iteration;
    state.counters["threads"] = model->threads();
}

// llama-bench from the same llama.cpp source, on the same file and threads.
void BM_LlamaBench(benchmark::State& state) {
#ifdef CH_LLAMA_BENCH_PROGRAM
    if (ModelPath().empty()) return state.SkipWithError("no model");
    const std::string command = std::string(CH_LLAMA_BENCH_PROGRAM) + " -m '" + ModelPath().string() + "' -t " +
                                std::to_string(Threads()) + " -p " + std::to_string(kPromptTokens) + " -n " +
                                std::to_string(kReplyTokens) + " -d 0," + std::to_string(kPromptTokens) + " -r " + std::to_string(kRepetitions) + " -o json 2>/dev/null";
    for (auto _ : state) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
        if (!pipe) return state.SkipWithError("cannot run llama-bench");
        std::string out;
        std::array<char, 4096> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
        const auto results = nlohmann::json::parse(out, nullptr, false);
        if (!results.is_array()) return state.SkipWithError("llama-bench gave no JSON (build the llama_bench target)");
        for (const auto& r : results) {
            // The prompt from an empty context, the reply after the prompt, as a reply runs.
            const int depth = r.value("n_depth", 0);
            if (r.value("n_prompt", 0) > 0 && depth == 0) state.counters["prompt_tps"] = r.value("avg_ts", 0.0);
            if (r.value("n_gen", 0) > 0 && depth == kPromptTokens) state.counters["gen_tps"] = r.value("avg_ts", 0.0);
        }
    }
    state.counters["threads"] = Threads();
#else
    state.SkipWithError("llama-bench is not built in this tree");
#endif
}

// Resident memory a loaded model and its context add, against its file and the context cache.
void BM_LanguageModelMemory(benchmark::State& state) {
    if (ModelPath().empty()) return state.SkipWithError("no model");
    for (auto _ : state) {
        const std::uint64_t before = ResidentBytes();
        auto loaded = LanguageModel::Load(ModelPath(), LoadOptions{Threads(), kContextTokens});
        if (!loaded) return state.SkipWithError(loaded.error().text.c_str());
        engine::Application app;
        engine::AddEngineServices(app);
        Generate(**loaded, app, 1);  // touches the weights and the cache as a reply does
        const std::uint64_t after = ResidentBytes();
        const auto& file = (*loaded)->file();
        state.counters["rss_added_mb"] = static_cast<double>(after - before) / (1 << 20);
        state.counters["file_mb"] = static_cast<double>(file.fileBytes) / (1 << 20);
        state.counters["context_cache_mb"] = static_cast<double>(file.ContextCacheBytes(kContextTokens)) / (1 << 20);
    }
}

// The main thread's frame (an empty scene, so what is measured is what generating costs it).
void BM_FrameIdle(benchmark::State& state) {
    engine::Application app;
    engine::AddEngineServices(app);
    for (auto _ : state) app.Step(1.0f / 60.0f);
}

void BM_FrameWhileGenerating(benchmark::State& state) {
    auto& model = Model(state);
    if (!model) return;
    engine::Application app;
    engine::AddEngineServices(app);
    double frameSeconds = 0;
    int frames = 0;
    for (auto _ : state) {
        const Run run = Generate(*model, app, 1000 + frames);
        frameSeconds += run.frameSeconds;
        frames += run.frames;
    }
    state.counters["frame_us"] = 1e6 * frameSeconds / frames;
}

}  // namespace

BENCHMARK(BM_LlamaBench)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanguageModelReply)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanguageModelMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameIdle);
BENCHMARK(BM_FrameWhileGenerating)->Iterations(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
