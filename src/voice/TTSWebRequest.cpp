/*
 * Forwards a character's line to the scene's NPCVoice, looked up at each call so that a replaced
 * synthesiser is picked up.
 */
#include "src/voice/TTSWebRequest.h"

#include <utility>

#include "engine/core/Log.h"
#include "src/voice/NPCVoice.h"

namespace Scripts::Voice {

void TTSWebRequest::Awake() {
    if (instance && instance.get() != this)
        engine::LogWarning("TTSWebRequest: a second one was created; the newest one is used");
    instance = this;
}

void TTSWebRequest::OnDestroy() {
    // Only the current holder clears the reference; an older component being destroyed leaves the
    // newer one in place.
    if (instance.get() == this) instance = nullptr;
}

engine::Task<std::shared_ptr<engine::AudioClip>> TTSWebRequest::Speech(const std::string& text, ClipCallback audioClip) {
    Scripts::NPC::NPCVoice* synthesiser = Scripts::NPC::NPCVoice::instance.get();
    if (!synthesiser) {
        return engine::FromError<std::shared_ptr<engine::AudioClip>>(
            engine::ErrorKind::Unavailable, "TTSWebRequest: the scene has no NPCVoice, nothing is spoken");
    }
    // The wrapper itself is never empty, so SynthesizeClip will call it on success; whether the
    // caller gave a receiver has to be tested inside.
    return synthesiser->SpeakCallback(text, 0, [audioClip = std::move(audioClip)](std::shared_ptr<engine::AudioClip> clip) {
        if (audioClip) audioClip(std::move(clip));
    });
}

}  // namespace Scripts::Voice
