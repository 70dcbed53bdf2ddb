#pragma once
// The deployment's voice settings (the "voice" section of the configuration): which packed voice
// model the characters speak with.
#include <string>

#include "engine/core/ConfigSection.h"
#include "src/voice/NPCVoice.h"

namespace Scripts::Voice {

struct VoiceSettings {
    static constexpr const char* kModelEnvironment = "COMPANION_VOICE_MODEL";

    // The resource key of the voice model replies and greetings are spoken with.
    std::string model = Scripts::NPC::NPCVoice::kDefaultVoiceModel;

    static VoiceSettings FromConfig(const engine::ConfigSection& section);
};

}  // namespace Scripts::Voice
