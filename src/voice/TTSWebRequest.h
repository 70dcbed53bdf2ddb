#pragma once
// The single road from a character's speaker to the scene's voice synthesiser (NPCVoice). Every
// reply is spoken with voice model 0. One component in the game scene; it owns nothing.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "src/voice/SynthesizeClip.h"

namespace Scripts::Voice {

class TTSWebRequest : public engine::Cloneable<TTSWebRequest> {
public:
    // The road of the running scene; set in Awake, cleared when this one is destroyed.
    static inline engine::Ref<TTSWebRequest> instance;

    void Awake() override;
    void OnDestroy() override;

    // Has NPCVoice::instance synthesise `text` with model 0; `audioClip` receives the clip on the
    // main thread, or is never called when there is no synthesiser or synthesis fails (then the
    // returned task fails, and the failure is logged unless someone observes the task).
    engine::Task<std::shared_ptr<engine::AudioClip>> Speech(const std::string& text, ClipCallback audioClip);
};

}  // namespace Scripts::Voice
