#pragma once
// The configuration of a neural (Piper-style VITS) voice model: the JSON file that comes with
// the .onnx model (".onnx.json"), read from the model's "<key>.config" resource. The parts the
// game uses:
//   {"audio": {"sample_rate": 22050},                 rate of the model's output, 8000..48000
//    "espeak": {"voice": "en-us"},                    espeak-ng voice whose IPA phonemes the model takes
//    "inference": {"noise_scale": 0.667, "length_scale": 1, "noise_w": 0.8},   (these defaults)
//    "num_speakers": 1, "speaker_id_map": {"name": 0, ...},
//    "phoneme_id_map": {"_": [0], "^": [1], "$": [2], " ": [3], "a": [14], ...}}
// Every key of phoneme_id_map is one Unicode character (a phoneme or punctuation mark); its ids
// are what the model reads for it. "^" starts a line, "$" ends it and "_" pads between phonemes,
// so those three must be in the map. Unknown members are ignored; a wrong type, a value out of
// range or a missing map is refused with a reason.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace platform::speech {

struct NeuralVoiceConfig {
    int sampleRate = 22050;
    std::string espeakVoice;
    float noiseScale = 0.667f;
    float lengthScale = 1.0f;
    float noiseW = 0.8f;
    int speakers = 1;
    std::map<std::string, int> speakerIds;
    std::map<char32_t, std::vector<std::int64_t>> phonemeIds;

    static constexpr char32_t kPad = U'_';
    static constexpr char32_t kStart = U'^';
    static constexpr char32_t kEnd = U'$';

    static engine::Result<NeuralVoiceConfig> Parse(std::string_view json);
    // Whether a configuration text is of this kind (it names "phoneme_id_map", "espeak" or
    // "audio"), as opposed to an espeak-ng VoiceConfig; the text need not be valid.
    static bool LooksNeural(std::string_view json);

    // The model's input for one line of IPA phonemes (UTF-8): "^", then every phoneme the map
    // knows followed by "_", then "$". Phonemes the map lacks are left out and counted.
    std::vector<std::int64_t> Ids(std::string_view phonemes, std::size_t* skipped = nullptr) const;
};

}  // namespace platform::speech
