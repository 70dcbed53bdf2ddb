#include "platform/speech/DefaultVoices.h"

#include "engine/resources/Resources.h"

namespace platform::speech {
namespace {

struct PackedVoice {
    const char* key;
    const char* model;
    const char* config;
};

// Characters differ mostly by the pitch of the output they play through, so these stay close to
// espeak-ng's natural speed and pitch and leave room on both sides.
const PackedVoice kVoices[] = {
    {"voices/en-female-1", R"({"engine":"espeak-ng","description":"American English, female, warm"})",
     R"({"voice":"en-us","variant":"f3","rate":165,"pitch":58,"range":60,"sampleRate":22050})"},
    {"voices/en-female-2", R"({"engine":"espeak-ng","description":"British English, female, bright"})",
     R"({"voice":"en-gb","variant":"f2","rate":170,"pitch":64,"range":55,"sampleRate":22050})"},
    {"voices/en-male-1", R"({"engine":"espeak-ng","description":"American English, male, calm"})",
     R"({"voice":"en-us","variant":"m3","rate":160,"pitch":42,"range":45,"sampleRate":22050})"},
};

}  // namespace

void RegisterDefaultVoices() {
    for (const auto& v : kVoices) {
        engine::Resources::RegisterText(v.key, v.model);
        engine::Resources::RegisterText(std::string(v.key) + ".config", v.config);
    }
}

const std::vector<std::string>& DefaultVoiceKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const auto& v : kVoices) out.emplace_back(v.key);
        return out;
    }();
    return keys;
}

}  // namespace platform::speech
