#pragma once
// The synthesis settings of one voice model, read from its "<key>.config" resource. The exact
// JSON, every field but "voice" optional:
//   {"voice": "en-us",      espeak-ng voice: a voice name, file name or language ("en", "en-gb-x-rp")
//    "variant": "f3",       espeak-ng variant ("f1".."f5", "m1".."m7", "klatt", ...); none by default
//    "rate": 165,           words per minute, 80..450 (175)
//    "pitch": 55,           base pitch, 0..100 (50)
//    "range": 50,           pitch range, 0..100 (50)
//    "volume": 100,         0..200 (100)
//    "wordGap": 0,          extra pause between words in 10 ms units, 0..100 (0)
//    "sampleRate": 22050}   rate of the delivered samples, 8000..48000 (the synthesiser's own)
// Unknown fields are ignored so newer models still load; a wrong type or a value out of range
// is refused with a reason.
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace platform::speech {

struct VoiceConfig {
    std::string voice;
    std::string variant;
    int rate = 175;
    int pitch = 50;
    int range = 50;
    int volume = 100;
    int wordGap = 0;
    int sampleRate = 0;  // 0: keep the synthesiser's own rate

    // Says what is wrong (kind Invalid) when the text is not a valid config.
    static engine::Result<VoiceConfig> Parse(std::string_view json);
};

}  // namespace platform::speech
