#pragma once
// Every feature's settings, read from the configuration once at start-up and kept for the whole
// run. A feature adds its settings struct here (a member and one line in Read); the program hands
// each scene what it needs (app/scenes/GameServices.h).
#include "engine/core/Config.h"
#include "platform/ads/AdsSettings.h"
#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/FirebaseSettings.h"
#include "platform/llm/LocalSettings.h"
#include "platform/signin/GoogleSettings.h"
#include "src/conversation/ConversationSettings.h"
#include "src/conversation/OpenAISettings.h"
#include "src/voice/VoiceSettings.h"

namespace app {

struct ProgramSettings {
    Scripts::Voice::VoiceSettings voice;
    platform::ads::AdsSettings ads;
    Scripts::NPC::OpenAISettings openai;
    Scripts::NPC::ConversationSettings conversation;
    platform::cloud::FirebaseSettings firebase;
    platform::cloud::CloudSettings cloud;
    platform::signin::GoogleSettings google;
    platform::llm::LocalSettings local;

    // Hands each feature its section. Afterwards config.Unknown() names what no feature read.
    static ProgramSettings Read(const engine::Config& config);
};

}  // namespace app
