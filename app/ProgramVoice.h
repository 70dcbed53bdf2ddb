#pragma once
// The program's speech: registers the voice models packed with the game and makes an espeak-ng
// engine the one every NPCVoice speaks with. It owns the engine's share held for the program and
// must live as long as any scene can speak.
#include <memory>

#include "platform/speech/EspeakSpeechEngine.h"
#include "src/voice/VoiceSettings.h"

namespace app {

class ProgramVoice {
public:
    // A configured model that is not packed with the game is said once here, as the cause of
    // every silent line that follows.
    explicit ProgramVoice(const Scripts::Voice::VoiceSettings& settings);
    ~ProgramVoice();
    ProgramVoice(const ProgramVoice&) = delete;
    ProgramVoice& operator=(const ProgramVoice&) = delete;

    // In a run on virtual time (--fast) speech takes no game time: before each frame the program
    // waits here until every line asked for is synthesised, so a line is ready when it is due
    // however slow or loaded the machine. A speech thread that stays busy past a generous bound
    // is said once and then no longer waited for.
    void WaitForSpeech();

private:
    bool stuck_ = false;
    std::shared_ptr<platform::speech::EspeakSpeechEngine> engine_;
};

}  // namespace app
