/*
 * Hands out its own voice ids and maps each one to an engine plus that engine's handle, since two
 * engines may issue the same id. Loading records the pair, speaking looks it up and releasing
 * removes it. The mutex covers the table and the id counter, while calls into the engines happen
 * outside it.
 */
#include "platform/speech/RoutedSpeechEngine.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "platform/speech/NeuralVoiceConfig.h"

namespace platform::speech {

RoutedSpeechEngine::RoutedSpeechEngine(std::shared_ptr<SpeechEngine> neural, std::shared_ptr<SpeechEngine> espeak)
    : neural_(std::move(neural)), espeak_(std::move(espeak)) {}

VoiceHandle RoutedSpeechEngine::LoadVoice(const std::string& key) {
    // Only the small configuration is read to choose; the chosen engine reads both resources.
    const auto config = engine::Resources::LoadText(key + ".config");
    // A configuration that cannot be loaded also selects espeak_, so reporting the missing
    // resource falls to that engine's LoadVoice.
    SpeechEngine* chosen = config && NeuralVoiceConfig::LooksNeural(*config) ? neural_.get() : espeak_.get();
    if (!chosen) {
        engine::LogError("speech: cannot load voice \"" + key + "\": no engine for it is running");
        return {};
    }
    const VoiceHandle inner = chosen->LoadVoice(key);
    if (!inner) return {};
    VoiceHandle handle;
    {
        std::lock_guard lock(mutex_);
        // Ids start at 1 because 0 is the empty handle.
        handle.id = nextId_++;
        voices_.emplace(handle.id, Routed{chosen, inner});
    }
    CountLoad();
    return handle;
}

engine::Task<SpeechResult> RoutedSpeechEngine::Speak(VoiceHandle voice, const std::string& text) {
    Routed routed;
    {
        std::lock_guard lock(mutex_);
        auto it = voices_.find(voice.id);
        if (it == voices_.end())
            return engine::FromError<SpeechResult>(engine::ErrorKind::NotFound, "speech: voice " + std::to_string(voice.id) + " is not loaded");
        routed = it->second;
    }
    return routed.engine->Speak(routed.inner, text);
}

bool RoutedSpeechEngine::ReleaseVoice(VoiceHandle voice) {
    Routed routed;
    {
        std::lock_guard lock(mutex_);
        auto it = voices_.find(voice.id);
        if (it == voices_.end()) {
            engine::LogWarning("speech: voice " + std::to_string(voice.id) + " released but not loaded");
            return false;
        }
        routed = it->second;
        // Lookup and erase share one lock, so of two simultaneous releases of a voice just one
        // reaches the engine.
        voices_.erase(it);
    }
    routed.engine->ReleaseVoice(routed.inner);
    CountRelease();
    return true;
}

}  // namespace platform::speech
