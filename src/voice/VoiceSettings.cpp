/*
 * Reads the model key with the built-in default as fallback, and keeps that default when the
 * configured text is empty, so model never ends up empty.
 */
#include "src/voice/VoiceSettings.h"

#include "engine/core/Log.h"

namespace Scripts::Voice {

VoiceSettings VoiceSettings::FromConfig(const engine::ConfigSection& section) {
    VoiceSettings settings;
    const std::string model = section.String("model", kModelEnvironment, settings.model);
    if (model.empty()) {
        engine::LogWarning("voice: the voice model is set to an empty text; the default model is used");
    } else {
        settings.model = model;
    }
    return settings;
}

}  // namespace Scripts::Voice
