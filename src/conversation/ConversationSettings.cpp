/*
 * Reads the memory switch with the struct's own default as the fallback, then ApplyTo copies it
 * onto the completion client.
 */
#include "src/conversation/ConversationSettings.h"

#include "src/conversation/OpenAI.h"

namespace Scripts::NPC {

ConversationSettings ConversationSettings::FromConfig(const engine::ConfigSection& section) {
    ConversationSettings s;
    s.memory = section.Bool("memory", kMemoryEnvironment, s.memory);
    return s;
}

void ConversationSettings::ApplyTo(OpenAI& client) const { client.memory = memory; }

}  // namespace Scripts::NPC
