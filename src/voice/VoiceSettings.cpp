/*
 * Builds the voice settings from a configuration section, replacing unusable values with defaults
 * and logging a warning for each. FromConfig starts from the defaults declared in the struct and
 * passes each field's own value to NonEmpty or Ranged as the fallback. The input language is
 * checked against the recogniser instead.
 */
#include "src/voice/VoiceSettings.h"

#include "engine/core/Log.h"

namespace Scripts::Voice {
namespace {

std::string NonEmpty(const engine::ConfigSection& section, const char* member, const char* environment, const std::string& def) {
    const std::string value = section.String(member, environment ? environment : "", def);
    // An absent setting yields the default here without a warning; one that is set but empty falls
    // through to it with one.
    if (!value.empty()) return value;
    engine::LogWarning(std::string("voice: voice.") + member + " is set to an empty text; \"" + def + "\" is used");
    return def;
}

int Ranged(const engine::ConfigSection& section, const char* member, const char* environment, int def, int low, int high) {
    const auto value = section.Integer(member, environment ? environment : "", def);
    // Both bounds are allowed, and the test precedes the narrowing to int. A value outside is
    // replaced, not clamped: 65 threads with a limit of 64 and a default of 0 gives 0.
    if (value >= low && value <= high) return static_cast<int>(value);
    engine::LogWarning(std::string("voice: voice.") + member + " is " + std::to_string(value) + ", outside " +
                       std::to_string(low) + " to " + std::to_string(high) + "; " + std::to_string(def) + " is used");
    return def;
}

}  // namespace

VoiceSettings VoiceSettings::FromConfig(const engine::ConfigSection& section) {
    VoiceSettings settings;
    settings.model = NonEmpty(section, "model", kModelEnvironment, settings.model);
    settings.file = NonEmpty(section, "file", kFileEnvironment, settings.file);
    settings.speaker = Ranged(section, "speaker", kSpeakerEnvironment, settings.speaker, 0, 100000);
    // There is no environment variable for this setting; the helper turns the null pointer into an
    // empty name, as it must not reach a string parameter.
    settings.fallback = NonEmpty(section, "fallback", nullptr, settings.fallback);
    settings.threads = Ranged(section, "threads", nullptr, settings.threads, 0, 64);
    settings.input.model = NonEmpty(section, "inputModel", kInputModelEnvironment, settings.input.model);
    // Serves twice: as the default when no language is configured, and as the replacement when the
    // configured code is unknown.
    const std::string device = platform::stt::WhisperModel::DeviceLanguage();
    const std::string language = section.String("inputLanguage", kInputLanguageEnvironment, device);
    if (platform::stt::WhisperModel::KnowsLanguage(language)) {
        settings.input.language = language;
    } else {
        engine::LogWarning("voice: voice.inputLanguage \"" + language + "\" is not a language code the recogniser knows (such as \"en\" or \"auto\"); \"" +
                           device + "\" is used");
        settings.input.language = device;
    }
    settings.input.autoSend = section.Bool("inputAutoSend", kInputAutoSendEnvironment, false);
    settings.input.threads = Ranged(section, "inputThreads", kInputThreadsEnvironment, settings.input.threads, 0, 64);
    return settings;
}

}  // namespace Scripts::Voice
