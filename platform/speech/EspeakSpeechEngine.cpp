#include "platform/speech/EspeakSpeechEngine.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace platform::speech {
namespace {

VoiceHandle Refuse(const std::string& key, const std::string& reason) {
    engine::LogError("speech: cannot load voice \"" + key + "\": " + reason);
    return {};
}

bool CheckModel(const std::string& bytes, std::string& error) {
    const auto doc = nlohmann::json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the model is not an espeak-ng voice model (expected a JSON object)";
        return false;
    }
    const auto engineName = doc.value("engine", std::string());
    if (engineName != "espeak-ng") {
        error = "the model is for \"" + engineName + "\", not espeak-ng";
        return false;
    }
    return true;
}

}  // namespace

EspeakSpeechEngine::EspeakSpeechEngine() : worker_(EspeakWorker::Shared()) {}

VoiceHandle EspeakSpeechEngine::LoadVoice(const std::string& key) {
    const auto model = engine::Resources::LoadText(key);
    if (!model) return Refuse(key, "the model resource is missing");
    const std::string configKey = key + ".config";
    const auto configText = engine::Resources::LoadText(configKey);
    if (!configText) return Refuse(key, "its config resource \"" + configKey + "\" is missing");

    std::string error;
    if (!CheckModel(*model, error)) return Refuse(key, error);
    VoiceConfig config;
    if (!VoiceConfig::Parse(*configText, config, error)) return Refuse(key, "bad config: " + error);
    if (!worker_.WaitUntilStarted(&error)) return Refuse(key, error);
    if (!worker_.HasVoice(config.voice)) return Refuse(key, "espeak-ng has no voice \"" + config.voice + "\"");
    if (!config.variant.empty() && !worker_.HasVariant(config.variant)) {
        return Refuse(key, "espeak-ng has no variant \"" + config.variant + "\"");
    }

    VoiceHandle handle;
    {
        std::lock_guard lock(mutex_);
        handle.id = nextId_++;
        voices_.emplace(handle.id, std::move(config));
    }
    CountLoad();
    return handle;
}

engine::Task<SpeechResult> EspeakSpeechEngine::Speak(VoiceHandle voice, const std::string& text) {
    if (text.empty()) return engine::FromError<SpeechResult>("speech: nothing to speak (empty text)");
    VoiceConfig config;
    if (!GetVoiceConfig(voice, config)) {
        return engine::FromError<SpeechResult>("speech: voice " + std::to_string(voice.id) + " is not loaded");
    }
    engine::TaskSource<SpeechResult> source;
    worker_.Submit(std::move(config), text, [source](engine::TaskResult<SpeechResult> result) mutable {
        if (result.Succeeded()) {
            source.SetResult(std::move(*result.value));
        } else {
            source.SetError("speech: " + result.error);
        }
    });
    return source.GetTask();
}

bool EspeakSpeechEngine::ReleaseVoice(VoiceHandle voice) {
    {
        std::lock_guard lock(mutex_);
        if (voices_.erase(voice.id) == 0) {
            engine::LogWarning("speech: voice " + std::to_string(voice.id) + " released but not loaded");
            return false;
        }
    }
    CountRelease();
    return true;
}

bool EspeakSpeechEngine::GetVoiceConfig(VoiceHandle voice, VoiceConfig& out) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice.id);
    if (it == voices_.end()) return false;
    out = it->second;
    return true;
}

}  // namespace platform::speech
