// The main thread's share of a character's memory (the fold itself runs on the network thread or
// the model's worker).
//
// BM_FitLocalHistory/N: LocalFit::TurnsLeftOut over a dialogue of N entries for a 2048-token
// context with room for a 200-token reply: the work a line sent to the local model does on the
// main thread so that the lines the context leaves out are known. BM_TokenizeFittedPrompt/N, the
// reference: one chat template and tokenisation of the prompt that fits, which the model's
// worker does for every reply anyway. The model: COMPANION_BENCH_MODEL (a .gguf path or a hub
// repository), by default the test model HuggingFaceTB/SmolLM2-135M-Instruct from the hub cache.
//
// BM_QueueLine/Q: the settings-store work of one line that falls out of the prompt (the memory
// read, the line added to a queue of Q, the entry written), with a full 600-character memory.
// BM_WriteLine, the reference: the same store writing the line alone under a key of its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/SettingsStore.h"
#include "platform/llm/LanguageModel.h"
#include "platform/llm/LocalModelFiles.h"
#include "src/conversation/CharacterMemory.h"
#include "src/conversation/LocalFit.h"
#include "tests/support/TempDir.h"

namespace {

using Scripts::NPC::Chat;
using Scripts::NPC::CharacterMemory;

constexpr int kContextTokens = 2048;
constexpr int kReplyTokens = 200;

platform::llm::LanguageModel* Model() {
    static std::unique_ptr<platform::llm::LanguageModel> model = []() -> std::unique_ptr<platform::llm::LanguageModel> {
        const char* env = std::getenv("COMPANION_BENCH_MODEL");
        auto ref = platform::llm::ModelReference::Parse(env && *env ? env : "HuggingFaceTB/SmolLM2-135M-Instruct");
        if (!ref) return nullptr;
        platform::models::ModelHub hub(platform::models::HubSettings::FromEnvironment());
        auto gguf = platform::llm::LocalModelFiles::Prepare(hub, *ref);
        if (!gguf) {
            std::fprintf(stderr, "bench_memory: %s\n", gguf.error().text.c_str());
            return nullptr;
        }
        auto loaded = platform::llm::LanguageModel::Load(*gguf, platform::llm::LoadOptions{2, kContextTokens});
        if (!loaded) std::fprintf(stderr, "bench_memory: %s\n", loaded.error().text.c_str());
        return loaded ? std::move(*loaded) : nullptr;
    }();
    return model.get();
}

// A character's system turn and `entries` lines of a talk, each about 25 tokens.
std::vector<platform::llm::ChatTurn> Dialogue(int entries) {
    std::vector<platform::llm::ChatTurn> turns{{"system", "Nova is a cheerful painter.\nWhat Nova remembers: " + std::string(580, 'm')}};
    for (int i = 0; i < entries; ++i)
        turns.push_back({i % 2 ? "assistant" : "user",
                         "Line " + std::to_string(i) + ": we talked about the garden, the sea and the colours of the evening sky."});
    return turns;
}

void BM_FitLocalHistory(benchmark::State& state) {
    platform::llm::LanguageModel* model = Model();
    if (!model) {
        state.SkipWithError("no model");
        return;
    }
    const auto turns = Dialogue(static_cast<int>(state.range(0)));
    size_t leftOut = 0;
    for (auto _ : state) benchmark::DoNotOptimize(leftOut = Scripts::NPC::LocalFit::TurnsLeftOut(*model, turns, kReplyTokens));
    state.counters["left_out"] = static_cast<double>(leftOut);
}
BENCHMARK(BM_FitLocalHistory)->Arg(40)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_TokenizeFittedPrompt(benchmark::State& state) {
    platform::llm::LanguageModel* model = Model();
    if (!model) {
        state.SkipWithError("no model");
        return;
    }
    auto turns = Dialogue(static_cast<int>(state.range(0)));
    const size_t leftOut = Scripts::NPC::LocalFit::TurnsLeftOut(*model, turns, kReplyTokens);
    turns.erase(turns.begin() + 1, turns.begin() + 1 + static_cast<std::ptrdiff_t>(leftOut));
    for (auto _ : state) {
        auto prompt = model->FormatPrompt(turns);
        benchmark::DoNotOptimize(model->Tokenize(*prompt, true));
    }
}
BENCHMARK(BM_TokenizeFittedPrompt)->Arg(40)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

const std::string kLine = "Line 12: we talked about the garden, the sea and the colours of the evening sky.";

void BM_QueueLine(benchmark::State& state) {
    testing_support::TempDir dir;
    auto store = engine::SettingsStore::Open(dir.Path()).ValueOr(nullptr);
    CharacterMemory start{std::string(600, 'm'), std::vector<Chat>(static_cast<size_t>(state.range(0)), Chat("Human", kLine))};
    start.Save(*store, "Nova");
    for (auto _ : state) {
        CharacterMemory memory = CharacterMemory::Load(*store, "Nova");
        memory.queue.emplace_back("AI", kLine);
        memory.queue.erase(memory.queue.begin());  // the queue keeps its length from one line to the next
        benchmark::DoNotOptimize(memory.Save(*store, "Nova"));
    }
}
BENCHMARK(BM_QueueLine)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_WriteLine(benchmark::State& state) {
    testing_support::TempDir dir;
    auto store = engine::SettingsStore::Open(dir.Path()).ValueOr(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(store->SetString("line", kLine));
}
BENCHMARK(BM_WriteLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
