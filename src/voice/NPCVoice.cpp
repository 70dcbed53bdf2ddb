/*
 * Keeps the program-wide speech engine and the scene's current synthesiser, and turns a voice
 * index into a synthesis request. SpeakCallback checks the index, picks the engine and leaves
 * loading, speaking and releasing to SynthesizeClip.
 */
#include "src/voice/NPCVoice.h"

#include <atomic>
#include <utility>

#include "engine/core/Log.h"

namespace Scripts::NPC {

using platform::speech::SpeechEngine;

namespace {

// Read and written on the main thread only, but kept atomic so a stray worker read is harmless.
std::atomic<std::shared_ptr<SpeechEngine>>& CurrentSlot() {
    static std::atomic<std::shared_ptr<SpeechEngine>> slot;
    return slot;
}

}  // namespace

void NPCVoice::SetCurrentEngine(std::shared_ptr<SpeechEngine> speechEngine) { CurrentSlot().store(std::move(speechEngine)); }

std::shared_ptr<SpeechEngine> NPCVoice::CurrentEngine() { return CurrentSlot().load(); }

void NPCVoice::Awake() {
    if (instance && instance.get() != this)
        engine::LogWarning("NPCVoice: a second voice synthesiser was created; the newest one is used");
    instance = this;
}

void NPCVoice::OnDestroy() {
    // Destroying an older synthesiser must not clear the reference to a newer one that has
    // replaced it.
    if (instance.get() == this) instance = nullptr;
}

// Resolved anew for each line, so a changed engine applies from the next line on, while lines
// under way keep theirs.
std::shared_ptr<SpeechEngine> NPCVoice::Engine() const { return engine ? engine : CurrentEngine(); }

engine::Task<std::shared_ptr<engine::AudioClip>> NPCVoice::SpeakCallback(const std::string& text, int index,
                                                                         Scripts::Voice::ClipCallback clipCallback) {
    // The negative test comes first because the cast to an unsigned type would turn -1 into a huge
    // index.
    if (index < 0 || static_cast<std::size_t>(index) >= voiceModelKeys.size()) {
        return engine::FromError<std::shared_ptr<engine::AudioClip>>(
            engine::ErrorKind::NotFound, "NPCVoice: no voice model at index " + std::to_string(index) + " (" +
            std::to_string(voiceModelKeys.size()) + " configured)");
    }
    return Scripts::Voice::SynthesizeClip(Engine(), voiceModelKeys[static_cast<std::size_t>(index)], text,
                                          std::move(clipCallback), &voice);
}

}  // namespace Scripts::NPC
