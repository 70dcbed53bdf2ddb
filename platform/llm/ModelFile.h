#pragma once
// What a GGUF file says about the model in it, read from its header alone (no weights), so that
// a file can be refused with a clear reason before llama.cpp maps it: a missing file, a file that
// is not GGUF, a file cut short, a model whose weights and context cache would not fit in memory.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace platform::llm {

struct ModelFile {
    std::filesystem::path path;
    std::string architecture;  // general.architecture, such as "llama"
    std::string name;          // general.name, may be empty
    std::uint64_t fileBytes = 0;
    std::uint64_t tensorBytes = 0;  // the weights, as stored
    std::int64_t tensorCount = 0;
    std::uint32_t layers = 0;
    std::uint32_t embedding = 0;
    std::uint32_t headCount = 0;
    std::uint32_t headCountKv = 0;
    std::uint32_t keyLength = 0;    // per head; embedding / headCount unless the file says
    std::uint32_t valueLength = 0;
    std::uint32_t trainContext = 0;

    // Reads and checks the header and the extent of the tensor data against the file's size.
    static engine::Result<ModelFile> Inspect(const std::filesystem::path& path);

    // Bytes of the K and V caches (16-bit) for a context of this many tokens.
    std::uint64_t ContextCacheBytes(std::uint32_t contextTokens) const;
    // The weights, the context cache and llama.cpp's compute buffers: what loading will take.
    std::uint64_t MemoryNeeded(std::uint32_t contextTokens) const;
    // Fails (Unavailable) with the figures when MemoryNeeded exceeds `availableBytes`.
    engine::Result<void> CheckFits(std::uint32_t contextTokens, std::uint64_t availableBytes) const;
};

// Memory a new allocation can count on now: MemAvailable, bounded by the control group's limit.
std::uint64_t AvailableMemory();

}  // namespace platform::llm
