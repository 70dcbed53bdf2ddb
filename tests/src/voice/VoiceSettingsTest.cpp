/*
 * Runs a table of cases through config parsing and VoiceSettings::FromConfig to pin the precedence
 * of the voice model: the environment variable beats the file, and the file beats the built-in
 * default. A file value that is empty or not text falls back to the default with one warning.
 */
#include "src/voice/VoiceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Config.h"
#include "tests/support/LogCapture.h"

namespace {

using Scripts::Voice::VoiceSettings;

struct VoiceCase {
    const char* label;
    const char* config;
    const char* environment;  // COMPANION_VOICE_MODEL, or null
    const char* model;
    int warnings;
};

TEST(VoiceSettingsTest, TheModelComesFromTheEnvironmentTheFileOrTheDefault) {
    const VoiceCase cases[] = {
        {"nothing set", "{}", nullptr, Scripts::NPC::NPCVoice::kDefaultVoiceModel, 0},
        {"file", R"({"voice": {"model": "voices/en-male-1"}})", nullptr, "voices/en-male-1", 0},
        {"environment over file", R"({"voice": {"model": "voices/en-male-1"}})", "voices/other", "voices/other", 0},
        {"empty text in the file", R"({"voice": {"model": ""}})", nullptr, Scripts::NPC::NPCVoice::kDefaultVoiceModel, 1},
        {"number in the file", R"({"voice": {"model": 7}})", nullptr, Scripts::NPC::NPCVoice::kDefaultVoiceModel, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The environment belongs to the whole process, so a row without a value must clear what
        // an earlier row set; otherwise the rows after "environment over file" would read
        // voices/other.
        if (c.environment)
            setenv(VoiceSettings::kModelEnvironment, c.environment, 1);
        else
            unsetenv(VoiceSettings::kModelEnvironment);
        // Created inside the loop and ahead of parsing, so the warning count belongs to this row
        // alone.
        testing_support::LogCapture log;
        std::string error;
        const auto config = engine::Config::Parse(c.config, &error);
        ASSERT_TRUE(config) << error;
        EXPECT_EQ(VoiceSettings::FromConfig(config->Section("voice")).model, c.model);
        EXPECT_EQ(log.Warnings(), c.warnings);
        EXPECT_TRUE(config->Unknown().empty()) << "every member of the section is known";
    }
    unsetenv(VoiceSettings::kModelEnvironment);
}

}  // namespace
