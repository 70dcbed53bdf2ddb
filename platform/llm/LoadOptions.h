#pragma once
// How a model is loaded: the threads it computes on and the size of its context (prompt and
// reply together, in tokens), and what asks the loading to stop.
#include <stop_token>
#include <utility>

namespace platform::llm {

struct LoadOptions {
    LoadOptions(int threads = 0, int contextTokens = 2048, std::stop_token stop = {})
        : threads(threads), contextTokens(contextTokens), stop(std::move(stop)) {}

    // 0: one less than the machine's cores, at least 1.
    int threads;
    // 0: the model's own training context. Larger values are cut to it.
    int contextTokens;
    // Asked to stop (the player cancelled, the game quits): loading ends at llama.cpp's next
    // progress report with ErrorKind::Cancelled.
    std::stop_token stop;
};

}  // namespace platform::llm
