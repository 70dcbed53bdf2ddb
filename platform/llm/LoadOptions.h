#pragma once
// How a model is loaded: the threads it computes on and the size of its context (prompt and
// reply together, in tokens).
namespace platform::llm {

struct LoadOptions {
    // 0: one less than the machine's cores, at least 1.
    int threads = 0;
    // 0: the model's own training context. Larger values are cut to it.
    int contextTokens = 2048;
};

}  // namespace platform::llm
