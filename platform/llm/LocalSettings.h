#pragma once
// The "local" section of the configuration: which language model the game runs itself and how.
// `model` is a path to a GGUF file or a model hub repository, optionally followed by the file in
// it ("owner/name" or "owner/name/file.gguf").
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/ConfigSection.h"
#include "platform/llm/LoadOptions.h"

namespace platform::llm {

// Where a model comes from: a file on this machine, or a repository (and file) of the hub.
struct ModelReference {
    std::optional<std::filesystem::path> path;
    std::string repo;  // "owner/name"
    std::string file;  // inside the repository; empty: find the GGUF file (or convert)

    // A value that is absolute, starts with "." or "~", or names an existing file is a path;
    // otherwise its first two segments are the repository and the rest the file.
    static std::optional<ModelReference> Parse(const std::string& text);
};

struct LocalSettings {
    static constexpr const char* kModelEnvironment = "COMPANION_LOCAL_MODEL";
    static constexpr const char* kThreadsEnvironment = "COMPANION_LOCAL_THREADS";
    static constexpr const char* kContextTokensEnvironment = "COMPANION_LOCAL_CONTEXT_TOKENS";
    static constexpr const char* kMaxTokensEnvironment = "COMPANION_LOCAL_MAX_TOKENS";
    static constexpr const char* kDefaultModel = "HuggingFaceTB/SmolLM2-1.7B-Instruct";

    std::string model = kDefaultModel;
    // 0: one less than the cores, at least 1.
    int threads = 0;
    // Prompt and reply together; the model's training context bounds it.
    int contextTokens = 2048;
    // The longest reply, in tokens.
    int maxTokens = 200;

    // Values out of range log one warning each and keep the default.
    static LocalSettings FromConfig(const engine::ConfigSection& section);
    LoadOptions Load() const { return LoadOptions{threads, contextTokens}; }
};

}  // namespace platform::llm
