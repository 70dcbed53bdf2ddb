/*
 * Plays a character's lines in order through one audio output. QueueSentence reserves a place in
 * the queue before asking for synthesis, and PlayNext, run by Update and by each arriving result,
 * plays the front sentence once the output is free. Ready-made clips bypass the queue and empty
 * it. playingQueued_ tells the two kinds of playback apart.
 */
#include "src/voice/TextToVoice.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/characters/PlayerCustomize.h"
#include "src/voice/TTSWebRequest.h"

namespace Scripts::Voice {

void TextToVoice::AddSpeak(const std::string& text) {
    BeginReply();
    QueueSentence(text);
}

void TextToVoice::BeginReply() {
    queue_.clear();
    // Stops only a queued sentence. A ready-made clip leaves playingQueued_ false and sounds on
    // until the next sentence takes the output.
    if (playingQueued_ && audioSource) audioSource->Stop();
    playingQueued_ = false;
}

void TextToVoice::QueueSentence(const std::string& sentence) {
    TTSWebRequest* road = TTSWebRequest::instance.get();
    if (!road) {
        engine::LogError("TextToVoice: the scene has no TTSWebRequest, the line is not spoken");
        return;
    }
    // The slot is shared with the callbacks, so a clip arriving after the queue was cleared lands
    // in a slot that PlayNext no longer sees.
    auto slot = std::make_shared<Sentence>();
    slot->text = sentence;
    // Queued before the request is made, so speaking order follows the text: if the second clip
    // arrives first, it waits behind the first.
    queue_.push_back(slot);
    // The clip may arrive after the character was deleted, the scene left or a new reply begun.
    engine::Ref<TextToVoice> self = this;
    road->Speech(sentence, [self, slot](std::shared_ptr<engine::AudioClip> clip) {
            slot->clip = std::move(clip);
            // A null clip counts as a failure; otherwise the slot would stay at the front and
            // block every sentence behind it.
            if (!slot->clip) slot->failed = true;
            if (TextToVoice* speaker = self.get()) speaker->PlayNext();
        })
        .Then([self, slot](const engine::Result<std::shared_ptr<engine::AudioClip>>& result) {
            if (result.ok()) return;
            engine::LogError("TextToVoice: a sentence is not spoken: " + result.error().text);
            slot->failed = true;
            if (TextToVoice* speaker = self.get()) speaker->PlayNext();
        });
}

bool TextToVoice::IsSpeaking() const {
    // A sentence still being synthesised counts as speaking, so gaps between sentences do not read
    // as the end of the reply.
    if (!queue_.empty()) return true;
    return playingQueued_ && audioSource && audioSource->isPlaying();
}

void TextToVoice::Update() { PlayNext(); }

void TextToVoice::PlayNext() {
    engine::AudioSource* source = audioSource.get();
    if (playingQueued_ && source && source->isPlaying()) return;
    playingQueued_ = false;
    while (!queue_.empty() && queue_.front()->failed) queue_.pop_front();
    // A front sentence without a clip is still being synthesised, so nothing plays yet, even if
    // later ones are ready.
    if (queue_.empty() || !queue_.front()->clip) return;
    // Clip and text are moved out before pop_front, which may destroy the slot.
    std::shared_ptr<engine::AudioClip> clip = std::move(queue_.front()->clip);
    const std::string text = std::move(queue_.front()->text);
    queue_.pop_front();
    if (!source) {
        engine::LogWarning("TextToVoice: " + gameObject()->name + " has no audio output to play '" + clip->name + "'");
        queue_.clear();
        return;
    }
    engine::Log("TextToVoice: " + gameObject()->name + " speaks: " + text);
    source->clip = std::move(clip);
    source->Play();
    playingQueued_ = true;
}

void TextToVoice::Speech(const std::string& text) {
    TTSWebRequest* road = TTSWebRequest::instance.get();
    if (!road) {
        engine::LogError("TextToVoice: the scene has no TTSWebRequest, the line is not spoken");
        return;
    }
    // The clip may arrive after the character was deleted or the scene left.
    engine::Ref<TextToVoice> self = this;
    // The queue is left alone until the clip arrives; a reply being spoken continues during
    // synthesis, and a failed request does not disturb it.
    road->Speech(text, [self](std::shared_ptr<engine::AudioClip> clip) {
        if (TextToVoice* speaker = self.get()) speaker->Speech(std::move(clip));
    });
}

void TextToVoice::Speech(std::shared_ptr<engine::AudioClip> clip) {
    // A ready-made clip takes the output from a reply being spoken.
    queue_.clear();
    // Marks the output as not playing a queued sentence, so PlayNext will not wait for this clip.
    // This happens before the null check, so a null clip drops the waiting sentences too.
    playingQueued_ = false;
    if (!clip) {
        engine::LogWarning("TextToVoice: no clip to play on " + gameObject()->name);
        return;
    }
    engine::AudioSource* source = audioSource.get();
    if (!source) {
        engine::LogWarning("TextToVoice: " + gameObject()->name + " has no audio output to play '" + clip->name + "'");
        return;
    }
    source->clip = std::move(clip);
    source->Play();
}

TextToVoice* TextToVoice::AddTo(Scripts::Player::PlayerCustomize* character) {
    if (!character) return nullptr;
    engine::GameObject* model = character->gameObject();
    // An existing speaker is returned as it is, with its own audioSource and queue kept.
    if (auto* existing = model->GetComponent<TextToVoice>()) return existing;
    auto* speaker = model->AddComponent<TextToVoice>();
    speaker->audioSource = character->voiceSource;
    return speaker;
}

}  // namespace Scripts::Voice
