// The default local model is chosen on this: ten short companion exchanges (the character's
// description as the system turn, one line from the player), each model's replies printed for
// judging, with its reply speed and the memory it takes. Models by hub name in
// COMPANION_BENCH_MODELS (comma-separated), by default the SmolLM2 instruct models the hub serves;
// threads as the game's default unless COMPANION_BENCH_THREADS says. Run it pinned as a player's
// machine would be, e.g. taskset -c 0,1 build/release/bench/bench_llm_companion
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/services/EngineServices.h"
#include "platform/llm/LanguageModel.h"
#include "platform/llm/LocalModelFiles.h"

namespace {

using namespace platform::llm;

// Sent as the system turn of each exchange. The length it asks for has to fit the 80-token cap set
// below, or replies would be cut off mid-sentence.
const char* kCharacter =
    "You are Mia, a cheerful companion who lives in a cozy little house with the player. You are kind, curious and "
    "playful. Keep your replies short: one to three sentences.";

const char* kLines[] = {"Hi",
                        "How are you today?",
                        "What's your favourite food?",
                        "I had a rough day at work.",
                        "Can you tell me a joke?",
                        "What should we do this weekend?",
                        "My name is Sam. Do you like it?",
                        "I'm feeling lonely.",
                        "What do you think about rainy days?",
                        "Good night!"};

// Finds the VmRSS line and reads the number after its six-character label; strtoull skips the
// padding and stops at the unit. The kernel gives KiB, so "VmRSS:   2048 kB" returns 2048 * 1024 =
// 2097152. Returns 0 if the line is not found.
std::uint64_t ResidentBytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    }
    return 0;
}

void BM_CompanionExchanges(benchmark::State& state, std::string repo) {
    platform::models::ModelHub hub(platform::models::HubSettings::FromEnvironment());
    auto gguf = LocalModelFiles::Prepare(hub, *ModelReference::Parse(repo));
    if (!gguf) return state.SkipWithError(gguf.error().text.c_str());
    const char* env = std::getenv("COMPANION_BENCH_THREADS");
    // atoi gives 0 for text that is not a number, so an unset, zero, negative or non-numeric value
    // falls back to the default.
    const int threads = env && std::atoi(env) > 0 ? std::atoi(env) : LanguageModel::DefaultThreads();
    // Taken after the model file is prepared and before it is loaded, so memory still held from
    // preparing is not counted as the model's.
    const std::uint64_t before = ResidentBytes();
    auto loaded = LanguageModel::Load(*gguf, LoadOptions{threads, 2048});
    if (!loaded) return state.SkipWithError(loaded.error().text.c_str());
    auto& model = **loaded;
    engine::Application app;
    engine::AddEngineServices(app);
    double replyTokens = 0, replySeconds = 0, firstPiece = 0;
    int replies = 0;
    std::ostringstream transcript;
    for (auto _ : state) {
        for (const char* line : kLines) {
            GenerateOptions options;
            options.temperature = 0.7f;
            options.topP = 0.9f;
            options.maxTokens = 80;
            // A fixed seed, since at this temperature replies are sampled and would otherwise vary
            // between runs.
            options.seed = 1;
            std::optional<engine::Result<std::string>> done;
            // Only the system turn and this one line are sent, so no exchange sees an earlier one.
            // The callback writes to done by reference, so the wait below must finish before done
            // leaves scope.
            model.Generate({{"system", kCharacter}, {"user", line}}, options, [](const std::string&) {},
                           [&](engine::Result<std::string> r) { done = std::move(r); });
            // The reply is posted to this thread and arrives through Step; without stepping, done
            // would stay empty. The short sleep leaves the cores to the generating threads.
            while (!done) {
                app.Step(1.0f / 60.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // Read before the next Generate, as these figures are of the latest reply only.
            const auto stats = model.LastStats();
            replyTokens += stats.replyTokens;
            replySeconds += stats.replySeconds;
            firstPiece += stats.firstPieceSeconds;
            ++replies;
            transcript << "  > " << line << "\n    " << (done->ok() ? done->value() : "[" + done->error().text + "]") << "\n";
        }
    }
    std::fprintf(stderr, "== %s\n%s", repo.c_str(), transcript.str().c_str());
    // Total tokens over total time, so long replies weigh more: 80 tokens in 4 s and 20 in 2 s
    // give 100 / 6 = 16.7, not the 15 that averaging the two rates would give.
    state.counters["gen_tps"] = replyTokens / replySeconds;
    state.counters["first_piece_ms"] = 1000 * firstPiece / replies;
    // Read while the model is still loaded, and after the replies have touched its weights and
    // context.
    state.counters["rss_mb"] = static_cast<double>(ResidentBytes() - before) / (1 << 20);
    state.counters["file_mb"] = static_cast<double>(model.file().fileBytes) / (1 << 20);
    state.counters["threads"] = threads;
}

// Initialising this constant registers the benchmarks before main runs them; the names are known
// only at run time, so the BENCHMARK macro cannot do it.
const bool registered = [] {
    const char* env = std::getenv("COMPANION_BENCH_MODELS");
    std::string list = env && *env ? env : "HuggingFaceTB/SmolLM2-135M-Instruct,HuggingFaceTB/SmolLM2-360M-Instruct";
    std::stringstream names(list);
    for (std::string repo; std::getline(names, repo, ',');) {
        // One iteration is already all the lines; more would repeat them in the transcript.
        benchmark::RegisterBenchmark(("BM_CompanionExchanges/" + repo).c_str(), BM_CompanionExchanges, repo)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
