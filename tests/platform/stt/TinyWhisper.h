#pragma once
// A Whisper model as the hub serves one (config.json, vocab.json, model.safetensors), tiny and
// with random weights: one encoder and one decoder layer, 16 wide, the English-only
// vocabulary's size with a few named tokens. whisper.cpp loads and runs it like a real one in
// milliseconds; what it hears is noise.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct TinyWhisper {
    static constexpr int kWidth = 16;
    static constexpr int kHeads = 2;
    static constexpr int kFeedForward = 64;
    static constexpr int kVocab = 51864;  // English-only: no language tokens
    static constexpr int kMels = 80;
    static constexpr int kAudioContext = 1500;
    static constexpr int kTextContext = 448;

    // Writes the three files into `folder`; `dtype` is the weights' type ("F32" or "F16").
    static void Write(const std::filesystem::path& folder, const std::string& dtype = "F32");
    // The tensors written, by their name in the file, with their shapes.
    static std::vector<std::pair<std::string, std::vector<std::int64_t>>> Tensors();
};

}  // namespace testing_support
