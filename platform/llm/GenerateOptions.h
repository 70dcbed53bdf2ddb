#pragma once
// How one reply is sampled and where it ends. The defaults are a chatty companion's: warm
// sampling, a mild penalty on saying the same words again, a reply of a few sentences.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::llm {

struct GenerateOptions {
    // The reply ends after this many tokens at the latest (also bounded by the context).
    int maxTokens = 256;
    // 0 or less samples greedily (the most likely token every time).
    float temperature = 0.9f;
    float topP = 1.0f;
    // Subtracted from the logit of every token the reply already holds (its last 64 tokens).
    float presencePenalty = 0.6f;
    // The reply ends before the first of these texts; the text itself is not part of it.
    std::vector<std::string> stop;
    // 0 draws a fresh seed for every reply; any other value repeats the same reply for the same
    // prompt and model.
    std::uint32_t seed = 0;
};

}  // namespace platform::llm
