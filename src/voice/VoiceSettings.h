#pragma once
// The deployment's voice settings (the "voice" section of the configuration): which voice model
// the characters speak with, which of its speakers, and the espeak-ng voice that speaks when the
// model cannot be had; and the player's side, voice input: which model hears the player, in
// which language, and whether a heard line is sent at once.
#include <string>

#include "engine/core/ConfigSection.h"
#include "platform/stt/SpeechInput.h"
#include "src/voice/NPCVoice.h"

namespace Scripts::Voice {

struct VoiceSettings {
    static constexpr const char* kModelEnvironment = "COMPANION_VOICE_MODEL";
    static constexpr const char* kFileEnvironment = "COMPANION_VOICE_FILE";
    static constexpr const char* kSpeakerEnvironment = "COMPANION_VOICE_SPEAKER";
    static constexpr const char* kDefaultModel = "rhasspy/piper-voices";
    static constexpr const char* kDefaultFile = "en/en_GB/cori/high/en_GB-cori-high.onnx";
    static constexpr const char* kInputModelEnvironment = "COMPANION_VOICE_INPUT_MODEL";
    static constexpr const char* kInputLanguageEnvironment = "COMPANION_VOICE_INPUT_LANGUAGE";
    static constexpr const char* kInputAutoSendEnvironment = "COMPANION_VOICE_INPUT_AUTO_SEND";
    static constexpr const char* kInputThreadsEnvironment = "COMPANION_VOICE_INPUT_THREADS";

    // A hub repository ("owner/name", with `file`), a path to a local .onnx model (its
    // configuration beside it as ".onnx.json"), or the key of a voice packed with the game.
    std::string model = kDefaultModel;
    // The model's file in the hub repository; its configuration is the same name + ".json".
    std::string file = kDefaultFile;
    // Which of the model's speakers speaks (models with one speaker have only 0).
    int speaker = 0;
    // The packed espeak-ng voice that speaks while the model is not at hand.
    std::string fallback = Scripts::NPC::NPCVoice::kDefaultVoiceModel;
    // ONNX Runtime's threads for the voice; 0 picks half the cores, 1 to 4.
    int threads = 0;
    // inputModel, inputLanguage (the device's language when not set, English when that is not
    // known), inputAutoSend, inputThreads.
    platform::stt::SpeechInputSettings input;

    static VoiceSettings FromConfig(const engine::ConfigSection& section);
};

}  // namespace Scripts::Voice
