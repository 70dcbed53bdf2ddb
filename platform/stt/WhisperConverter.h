#pragma once
// Turns a Whisper model as the hub serves it (config.json, vocab.json and model.safetensors of
// openai/whisper-*) into the single model file whisper.cpp loads: its magic, the
// hyper-parameters, the mel filter bank (computed here: Slaney mel scale and area
// normalisation, as Whisper's own front end uses), the byte-level BPE vocabulary in id order,
// then every tensor under whisper.cpp's name, matrices as F16 and the rest as F32.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace platform::stt {

class WhisperConverter {
public:
    // The files of a repository the conversion reads, in the order they are fetched.
    static std::vector<std::string> SourceFiles();

    // `melBins` rows of `fftSize / 2 + 1` weights, row after row: triangular filters between
    // 0 Hz and half the sample rate, evenly spaced on the Slaney mel scale (linear below
    // 1 kHz, logarithmic above), each scaled to unit area.
    static std::vector<float> MelFilters(int melBins, int fftSize, int sampleRate);

    // Reads the model folder and writes `output` (through a temporary file beside it, so a cut
    // conversion never leaves a file that looks whole). A model that is not Whisper, a missing
    // tensor or damaged inputs fail with one line.
    static engine::Result<void> Convert(const std::filesystem::path& modelFolder, const std::filesystem::path& output);
};

}  // namespace platform::stt
