#pragma once
// The program's speech: registers the voice models packed with the game, makes an espeak-ng
// engine the one every NPCVoice speaks with, and settles which voice model replies use. It owns
// the engine's share held for the program and must live as long as any scene can speak.
#include <memory>
#include <optional>
#include <string>

#include "platform/speech/EspeakSpeechEngine.h"

namespace app {

class ProgramVoice {
public:
    // The voice model key: the config file's "voiceModel" field, overridden by the environment.
    static constexpr const char* kModelConfigField = "voiceModel";
    static constexpr const char* kModelEnvironment = "COMPANION_VOICE_MODEL";

    // `configFile` is the --config file, if one was given; a file that cannot be read or parsed
    // leaves the default model, with a warning.
    explicit ProgramVoice(const std::optional<std::string>& configFile);
    ~ProgramVoice();
    ProgramVoice(const ProgramVoice&) = delete;
    ProgramVoice& operator=(const ProgramVoice&) = delete;

    // The model key scenes give their NPCVoice: NPCVoice's default unless the running program
    // was configured otherwise.
    static std::string ModelKey();

private:
    std::shared_ptr<platform::speech::EspeakSpeechEngine> engine_;
};

}  // namespace app
