#pragma once
// The speaker on a character model: asks for the audio of a text and plays it through the
// character's own audio output (the PlayerCustomize voice source, whose pitch the character
// record sets), or plays a ready-made clip there. A reply that is still being generated is
// spoken sentence by sentence: each sentence is synthesised as soon as it is handed over and
// played after the ones before it. A new reply stops whatever the output was playing and drops
// the sentences still waiting. The audio output belongs to the model; the queue to the speaker.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "src/characters/CharacterSpeaker.h"

namespace Scripts::Player {
class PlayerCustomize;
}

namespace Scripts::Voice {

class TextToVoice : public engine::Cloneable<TextToVoice>, public Scripts::Player::CharacterSpeaker {
public:
    // Set on the character template: the same output as PlayerCustomize::voiceSource.
    engine::Ref<engine::AudioSource> audioSource;

    // A whole reply of the character's conversation: a new reply with this one sentence.
    void AddSpeak(const std::string& text);
    // A new reply begins: the output stops and the sentences still waiting are dropped (their
    // clips, when they come, are not played).
    void BeginReply();
    // One sentence of the reply: synthesised now, played once the sentences before it have
    // played (or failed).
    void QueueSentence(const std::string& sentence);
    // A sentence of the reply is playing or waiting to be.
    bool IsSpeaking() const;
    // Has the text synthesised (TTSWebRequest::instance) and plays the clip when it arrives, unless
    // this speaker is gone by then. Returns at once.
    void Speech(const std::string& text);
    // Puts the clip on audioSource and plays it from its beginning.
    void Speech(std::shared_ptr<engine::AudioClip> clip) override;

    // The speaker of a character model, added (playing through its voice source) when the model
    // has none yet. Null when there is no model.
    static TextToVoice* AddTo(Scripts::Player::PlayerCustomize* character);

    void Update() override;

private:
    struct Sentence {
        std::string text;
        std::shared_ptr<engine::AudioClip> clip;
        bool failed = false;
    };
    // Plays the next sentence when the output is free and its clip is there.
    void PlayNext();

    std::deque<std::shared_ptr<Sentence>> queue_;
    // A queued sentence is what the output plays now.
    bool playingQueued_ = false;
};

}  // namespace Scripts::Voice
