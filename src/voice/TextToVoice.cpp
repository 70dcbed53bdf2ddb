/*
 * Speaks in two stages: the text overload of Speech sends the line out through TTSWebRequest, and
 * its callback hands the finished clip to the clip overload, which plays it. Ready-made clips
 * enter directly at the second stage.
 */
#include "src/voice/TextToVoice.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/characters/PlayerCustomize.h"
#include "src/voice/TTSWebRequest.h"

namespace Scripts::Voice {

void TextToVoice::AddSpeak(const std::string& text) { Speech(text); }

void TextToVoice::Speech(const std::string& text) {
    TTSWebRequest* road = TTSWebRequest::instance.get();
    if (!road) {
        engine::LogError("TextToVoice: the scene has no TTSWebRequest, the line is not spoken");
        return;
    }
    // The clip may arrive after the character was deleted or the scene left.
    engine::Ref<TextToVoice> self = this;
    // The returned task is dropped, so a failed line simply never reaches this callback. Two lines
    // requested together play in the order their clips arrive, the later arrival replacing the
    // earlier.
    road->Speech(text, [self](std::shared_ptr<engine::AudioClip> clip) {
        if (TextToVoice* speaker = self.get()) speaker->Speech(std::move(clip));
    });
}

void TextToVoice::Speech(std::shared_ptr<engine::AudioClip> clip) {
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
    // Repeated calls reuse one speaker per model, and an existing speaker keeps the audioSource it
    // already has.
    if (auto* existing = model->GetComponent<TextToVoice>()) return existing;
    auto* speaker = model->AddComponent<TextToVoice>();
    speaker->audioSource = character->voiceSource;
    return speaker;
}

}  // namespace Scripts::Voice
