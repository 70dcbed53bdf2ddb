/*
 * Fills one settings struct in a single pass, each member parsed by its own type's FromConfig from
 * the section of the same name.
 */
#include "app/ProgramSettings.h"

namespace app {

// Returns by value, so the settings do not depend on this local. A section whose line is missing
// here leaves its member at its defaults.
ProgramSettings ProgramSettings::Read(const engine::Config& config) {
    ProgramSettings settings;
    settings.voice = Scripts::Voice::VoiceSettings::FromConfig(config.Section("voice"));
    settings.ads = platform::ads::AdsSettings::FromConfig(config.Section("ads"));
    settings.openai = Scripts::NPC::OpenAISettings::FromConfig(config.Section("openai"));
    settings.conversation = Scripts::NPC::ConversationSettings::FromConfig(config.Section("conversation"));
    settings.firebase = platform::cloud::FirebaseSettings::FromConfig(config.Section("firebase"));
    settings.cloud = platform::cloud::CloudSettings::FromConfig(config.Section("cloud"));
    settings.google = platform::signin::GoogleSettings::FromConfig(config.Section("google"));
    settings.local = platform::llm::LocalSettings::FromConfig(config.Section("local"));
    return settings;
}

}  // namespace app
