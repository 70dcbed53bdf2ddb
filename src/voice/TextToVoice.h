#pragma once
// The speaker on a character model: asks for the audio of a text and plays it through the
// character's own audio output (the PlayerCustomize voice source, whose pitch the character
// record sets), or plays a ready-made clip there. A new line stops whatever the output was
// playing. It keeps no state between lines; the audio output belongs to the model.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Scripts::Player {
class PlayerCustomize;
}

namespace Scripts::Voice {

class TextToVoice : public engine::Cloneable<TextToVoice> {
public:
    // Set on the character template: the same output as PlayerCustomize::voiceSource.
    engine::Ref<engine::AudioSource> audioSource;

    // A reply of the character's conversation: Speech(text).
    void AddSpeak(const std::string& text);
    // Has the text synthesised (TTSWebRequest::instance) and plays the clip when it arrives, unless
    // this speaker is gone by then. Returns at once.
    void Speech(const std::string& text);
    // Puts the clip on audioSource and plays it from its beginning.
    void Speech(std::shared_ptr<engine::AudioClip> clip);

    // The speaker of a character model, added (playing through its voice source) when the model
    // has none yet. Null when there is no model.
    static TextToVoice* AddTo(Scripts::Player::PlayerCustomize* character);
};

}  // namespace Scripts::Voice
