/*
 * Turns a voice key into a checked config kept under a numeric handle, and a handle plus text into
 * a task that the shared worker completes. Loading runs its checks before taking the lock, so a
 * voice that fails any of them gets no id. Speaking copies the config out of the table and gives
 * the copy to the worker, so releasing a voice does not disturb lines already submitted. The mutex
 * guards the table and the id counter and is not held across calls to the worker.
 */
#include "platform/speech/EspeakSpeechEngine.h"

#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace platform::speech {
namespace {

VoiceHandle Refuse(const std::string& key, const std::string& reason) {
    engine::LogError("speech: cannot load voice \"" + key + "\": " + reason);
    return {};
}

// Text that does not parse becomes a null JSON value, which is no object, so it is refused with
// the same message as valid JSON of another shape.
engine::Result<void> CheckModel(const std::string& bytes) {
    const nlohmann::json doc = engine::OutsideJson::Parse(bytes).ValueOr(nlohmann::json());
    if (!doc.is_object()) {
        return engine::Fail(engine::ErrorKind::Invalid,
                            "the model is not an espeak-ng voice model (expected a JSON object)");
    }
    const auto engineName = doc.value("engine", std::string());
    if (engineName != "espeak-ng")
        return engine::Fail(engine::ErrorKind::Invalid, "the model is for \"" + engineName + "\", not espeak-ng");
    return engine::Ok();
}

}  // namespace

EspeakSpeechEngine::EspeakSpeechEngine() : worker_(EspeakWorker::Shared()) {}

VoiceHandle EspeakSpeechEngine::LoadVoice(const std::string& key) {
    const auto model = engine::Resources::LoadText(key);
    if (!model) return Refuse(key, "the model resource is missing");
    const std::string configKey = key + ".config";
    const auto configText = engine::Resources::LoadText(configKey);
    if (!configText) return Refuse(key, "its config resource \"" + configKey + "\" is missing");

    if (auto checked = CheckModel(*model); !checked) return Refuse(key, checked.error().text);
    auto parsed = VoiceConfig::Parse(*configText);
    if (!parsed) return Refuse(key, "bad config: " + parsed.error().text);
    VoiceConfig config = std::move(parsed).value();
    // Must come before the two lookups below: the worker fills its voice and variant tables while
    // starting, and until then neither would find anything.
    if (auto started = worker_.WaitUntilStarted(); !started) return Refuse(key, started.error().text);
    if (!worker_.HasVoice(config.voice)) return Refuse(key, "espeak-ng has no voice \"" + config.voice + "\"");
    if (!config.variant.empty() && !worker_.HasVariant(config.variant)) {
        return Refuse(key, "espeak-ng has no variant \"" + config.variant + "\"");
    }

    VoiceHandle handle;
    {
        std::lock_guard lock(mutex_);
        // Ids only count up, so a stale handle cannot come to mean a voice loaded later.
        handle.id = nextId_++;
        voices_.emplace(handle.id, std::move(config));
    }
    CountLoad();
    return handle;
}

engine::Task<SpeechResult> EspeakSpeechEngine::Speak(VoiceHandle voice, const std::string& text) {
    if (text.empty()) return engine::FromError<SpeechResult>(engine::ErrorKind::Invalid, "speech: nothing to speak (empty text)");
    VoiceConfig config;
    if (!GetVoiceConfig(voice, config)) {
        return engine::FromError<SpeechResult>(engine::ErrorKind::NotFound, "speech: voice " + std::to_string(voice.id) + " is not loaded");
    }
    engine::TaskSource<SpeechResult> source;
    // The callback runs on the worker's thread and completes the task returned below through its
    // own copy of the source.
    worker_.Submit(std::move(config), text, [source](engine::Result<SpeechResult> result) mutable {
        if (result) {
            source.SetResult(std::move(result).value());
        } else {
            source.SetError(result.error().kind, "speech: " + result.error().text);
        }
    });
    return source.GetTask();
}

bool EspeakSpeechEngine::ReleaseVoice(VoiceHandle voice) {
    {
        std::lock_guard lock(mutex_);
        // The erase count makes a second release of the same handle warn and return false, so
        // CountRelease runs only for a voice that was in the table.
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
