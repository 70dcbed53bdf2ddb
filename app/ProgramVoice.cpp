#include "app/ProgramVoice.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "platform/speech/DefaultVoices.h"
#include "src/voice/NPCVoice.h"

namespace app {

ProgramVoice::ProgramVoice(const Scripts::Voice::VoiceSettings& settings)
    : engine_(std::make_shared<platform::speech::EspeakSpeechEngine>()) {
    platform::speech::RegisterDefaultVoices();
    // A model that is not there is kept: there is no fallback voice, and the failure of every line
    // is logged where it happens. Saying so once at start makes the cause plain.
    if (!engine::Resources::Exists(settings.model)) {
        engine::LogError("voice: the voice model \"" + settings.model +
                         "\" is not packed with the game; replies will not be spoken");
    }
    Scripts::NPC::NPCVoice::SetCurrentEngine(engine_);
}

void ProgramVoice::WaitForSpeech() {
    if (stuck_) return;
    if (engine_->WaitUntilIdle(std::chrono::seconds(60))) return;
    stuck_ = true;
    engine::LogWarning("voice: the speech engine has been busy for a minute; the run goes on without waiting for it");
}

ProgramVoice::~ProgramVoice() {
    if (Scripts::NPC::NPCVoice::CurrentEngine() == engine_) Scripts::NPC::NPCVoice::SetCurrentEngine(nullptr);
}

}  // namespace app
