#pragma once
// What scene 1 is built with: the implementations chosen for this run, made by the program
// (app/Program.cpp) or by a test (tests/support/TestGameServices.h) and handed to the scene's
// builders, which wire them into the components. No builder picks or makes an implementation
// of its own. Every pointer must outlive every scene built with it.
#include <string>

#include "platform/ads/AdsSettings.h"
#include "src/conversation/ConversationSettings.h"
#include "src/conversation/OpenAISettings.h"
#include "src/voice/VoiceSettings.h"

namespace platform::ads {
class RewardedAdClient;
}
namespace platform::cloud {
class AuthService;
class DocumentStore;
class FileStore;
class IdTokenSource;
}  // namespace platform::cloud
namespace platform::device {
class Gallery;
}
namespace platform::signin {
class GoogleSignIn;
}

namespace app {

class ProgramVoice;

struct GameServices {
    // Sign-in: the account service (required) and the browser sign-in with Google (null: none).
    platform::cloud::AuthService* auth = nullptr;
    platform::signin::GoogleSignIn* google = nullptr;
    // The cloud: the signed-in account the requests are sent for (required), the records and the
    // backups (either null: that feature says so once and stays off).
    platform::cloud::IdTokenSource* account = nullptr;
    platform::cloud::DocumentStore* documents = nullptr;
    platform::cloud::FileStore* files = nullptr;
    // Rewarded videos: the advertising client (null: video offers give nothing) and its settings.
    platform::ads::RewardedAdClient* ads = nullptr;
    platform::ads::AdsSettings adsSettings;
    // Where the chat's pictures are saved (null: saving says the device has no gallery).
    platform::device::Gallery* gallery = nullptr;
    // Completions and pictures: the OpenAI component's settings, and how a conversation is kept
    // (the "conversation" section).
    Scripts::NPC::OpenAISettings completion;
    Scripts::NPC::ConversationSettings conversation;
    // Speech: the program's voices (null: the fallback voice speaks with whatever speech engine
    // is current, and nothing is downloaded).
    ProgramVoice* voice = nullptr;
    std::string fallbackVoice = Scripts::Voice::VoiceSettings().fallback;
    // A script drives the run: the automation hooks (app/scenes/*Hooks.h) are attached.
    bool automation = false;
};

}  // namespace app
