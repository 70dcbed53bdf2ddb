#pragma once
// A Llama model as the hub serves one (config.json, tokenizer.json, tokenizer_config.json,
// model.safetensors), tiny and with random weights: 2 layers, 64 wide, a byte-level vocabulary
// of the 256 bytes and three control tokens. It converts and runs like a real one in
// milliseconds; what it says is noise, but deterministic noise.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct TinyLlama {
    static constexpr int kEmbedding = 64;
    static constexpr int kHeads = 4;
    static constexpr int kHeadsKv = 2;
    static constexpr int kLayers = 2;
    static constexpr int kFeedForward = 128;
    static constexpr int kVocab = 259;  // 256 bytes, then <|endoftext|>, <|im_start|>, <|im_end|>

    // Writes the four files into `folder`.
    static void Write(const std::filesystem::path& folder, std::uint32_t seed = 7);
    // The byte-level text of one byte, as GPT-2 style vocabularies spell it.
    static std::string ByteToken(unsigned char byte);
    // The values written for a tensor (row-major, as in the file).
    static std::vector<float> Values(const std::string& name, std::size_t count, std::uint32_t seed);
};

}  // namespace testing_support
