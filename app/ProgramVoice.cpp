#include "app/ProgramVoice.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "platform/speech/DefaultVoices.h"
#include "src/voice/NPCVoice.h"

namespace app {
namespace {

std::mutex modelMutex;
std::string configuredModel;  // empty: NPCVoice's default

std::optional<std::string> ModelFromConfig(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        engine::LogWarning("voice: the config file " + path + " cannot be read; the default voice model is used");
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::LogWarning("voice: the config file " + path + " is not a JSON object; the default voice model is used");
        return std::nullopt;
    }
    const auto field = doc.find(ProgramVoice::kModelConfigField);
    if (field == doc.end()) return std::nullopt;
    if (!field->is_string() || field->get<std::string>().empty()) {
        engine::LogWarning(std::string("voice: \"") + ProgramVoice::kModelConfigField + "\" in " + path +
                           " is not a voice model key; the default voice model is used");
        return std::nullopt;
    }
    return field->get<std::string>();
}

}  // namespace

ProgramVoice::ProgramVoice(const std::optional<std::string>& configFile)
    : engine_(std::make_shared<platform::speech::EspeakSpeechEngine>()) {
    platform::speech::RegisterDefaultVoices();

    std::string model;
    std::string source;
    if (configFile) {
        if (auto fromConfig = ModelFromConfig(*configFile)) {
            model = *fromConfig;
            source = *configFile;
        }
    }
    if (const char* fromEnvironment = std::getenv(kModelEnvironment); fromEnvironment && *fromEnvironment) {
        model = fromEnvironment;
        source = kModelEnvironment;
    }
    // A model that is not there is kept: there is no fallback voice, and the failure of every line
    // is logged where it happens. Saying so once at start makes the cause plain.
    if (!model.empty() && !engine::Resources::Exists(model)) {
        engine::LogError("voice: the voice model \"" + model + "\" (from " + source +
                         ") is not packed with the game; replies will not be spoken");
    }
    {
        std::lock_guard lock(modelMutex);
        configuredModel = model;
    }
    Scripts::NPC::NPCVoice::SetCurrentEngine(engine_);
}

ProgramVoice::~ProgramVoice() {
    if (Scripts::NPC::NPCVoice::CurrentEngine() == engine_) Scripts::NPC::NPCVoice::SetCurrentEngine(nullptr);
    std::lock_guard lock(modelMutex);
    configuredModel.clear();
}

std::string ProgramVoice::ModelKey() {
    std::lock_guard lock(modelMutex);
    return configuredModel.empty() ? Scripts::NPC::NPCVoice::kDefaultVoiceModel : configuredModel;
}

}  // namespace app
