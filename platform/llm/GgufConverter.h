#pragma once
// Turns a Llama-family model as the hub serves it (config.json, tokenizer.json,
// tokenizer_config.json and safetensors weights) into one GGUF file that llama.cpp loads,
// written with ggml's own GGUF writer and, for Q8_0, quantized by ggml itself. The rules (names,
// hyper-parameters, the rotary layout of the query and key weights, the BPE vocabulary and its
// special tokens) are llama.cpp's, as its own converter applies them to this family.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace platform::llm {

enum class WeightType { F16, BF16, Q8_0 };

struct ConvertOptions {
    // general.name of the file; empty: the folder's name.
    std::string name;
    // llama.cpp's name of the model's pre-tokenizer (how text is split before BPE). Empty: the
    // one PreTokenizerFor(name) gives.
    std::string preTokenizer;
    WeightType weights = WeightType::Q8_0;
    // Asked to stop (the player cancelled, the game quits): the conversion ends before its next
    // tensor with ErrorKind::Cancelled and leaves no file.
    std::stop_token stop;
    // After each tensor written, on the converting thread: how many of how many.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

class GgufConverter {
public:
    // The files of a hub repository the conversion reads, chosen from the repository's list
    // (the weights may be one file or shards named by model.safetensors.index.json).
    static std::vector<std::string> SourceFiles(const std::vector<std::string>& repositoryFiles);

    // The pre-tokenizer llama.cpp uses for a known model family, by repository or model name;
    // empty when the family is not known.
    static std::string PreTokenizerFor(const std::string& name);

    // Reads the model folder and writes `output` (through a temporary file beside it, so a cut
    // conversion never leaves a file that looks whole; the temporary files that conversions of
    // programs no longer running left there go first). A model that is not Llama-family, a
    // tokenizer that is not byte-level BPE and damaged inputs fail with one line.
    static engine::Result<void> Convert(const std::filesystem::path& modelFolder, const std::filesystem::path& output,
                                        const ConvertOptions& options = {});
};

}  // namespace platform::llm
