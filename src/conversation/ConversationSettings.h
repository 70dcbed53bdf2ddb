#pragma once
// The "conversation" section of the configuration: how the characters keep what was said.
// `memory` (on by default) has each character fold the lines that fall out of its prompt into a
// short memory that goes out with every later request; off, the requests are the plain dialogue.
#include "engine/core/ConfigSection.h"

namespace Scripts::NPC {

class OpenAI;

struct ConversationSettings {
    static constexpr const char* kMemoryEnvironment = "COMPANION_CONVERSATION_MEMORY";

    bool memory = true;

    static ConversationSettings FromConfig(const engine::ConfigSection& section);
    void ApplyTo(OpenAI& client) const;
};

}  // namespace Scripts::NPC
