/*
 * Checks how VoiceSettings::FromConfig turns the "voice" section of a parsed config, together with
 * environment variables, into settings. Each table row sets up its environment, starts a log
 * capture, parses the JSON text and then compares both the settings and the exact number of
 * warnings, so a value that is dropped silently fails as surely as a wrong one. Environment
 * variables belong to the whole process, so rows set or clear the ones they depend on before
 * reading, and the tables' tests tidy up after their loops.
 */
#include "src/voice/VoiceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Config.h"
#include "tests/support/LogCapture.h"

namespace {

using Scripts::Voice::VoiceSettings;

// One row of the model table. A null environment means the variable is removed before the read,
// which is a different state from setting it to empty text; model and warnings are the expected
// results.
struct VoiceCase {
    const char* label;
    const char* config;
    const char* environment;  // COMPANION_VOICE_MODEL, or null
    const char* model;
    int warnings;
};

TEST(VoiceSettingsTest, TheModelComesFromTheEnvironmentTheFileOrTheDefault) {
    // The rows run from weakest to strongest source, then bad input. With "voices/en-male-1" in
    // the file and "voices/other" in the environment, "voices/other" must win without a warning;
    // an empty text or the number 7 gives the default model and one warning.
    const VoiceCase cases[] = {
        {"nothing set", "{}", nullptr, VoiceSettings::kDefaultModel, 0},
        {"file", R"({"voice": {"model": "voices/en-male-1"}})", nullptr, "voices/en-male-1", 0},
        {"environment over file", R"({"voice": {"model": "voices/en-male-1"}})", "voices/other", "voices/other", 0},
        {"empty text in the file", R"({"voice": {"model": ""}})", nullptr, VoiceSettings::kDefaultModel, 1},
        {"number in the file", R"({"voice": {"model": 7}})", nullptr, VoiceSettings::kDefaultModel, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both branches touch the variable, so neither the previous row nor the shell that started
        // the run can decide this row's result.
        if (c.environment)
            setenv(VoiceSettings::kModelEnvironment, c.environment, 1);
        else
            unsetenv(VoiceSettings::kModelEnvironment);
        // Made anew for each row and before parsing, so the count below belongs to this row alone.
        testing_support::LogCapture log;
        const auto config = engine::Config::Parse(c.config);
        ASSERT_TRUE(config) << config.error().text;
        EXPECT_EQ(VoiceSettings::FromConfig(config->Section("voice")).model, c.model);
        EXPECT_EQ(log.Warnings(), c.warnings);
        EXPECT_TRUE(config->Unknown().empty()) << "every member of the section is known";
    }
    // The last row already cleared it, but this keeps later tests independent of the order of the
    // rows.
    unsetenv(VoiceSettings::kModelEnvironment);
}

TEST(VoiceSettingsTest, TheFileSpeakerFallbackAndThreadsAreReadAndCheckedWithTheirDefaults) {
    // The config has no voice section here, so this also covers reading settings from an absent
    // section.
    const auto defaults = VoiceSettings::FromConfig(engine::Config::Parse("{}")->Section("voice"));
    EXPECT_EQ(defaults.file, VoiceSettings::kDefaultFile);
    EXPECT_EQ(defaults.speaker, 0) << "a voice speaks as its first speaker";
    EXPECT_EQ(defaults.fallback, Scripts::NPC::NPCVoice::kDefaultVoiceModel);
    EXPECT_EQ(defaults.threads, 0);

    const auto config = engine::Config::Parse(
        R"({"voice": {"model": "rhasspy/piper-voices", "file": "en/en_US/john/medium/en_US-john-medium.onnx",
                      "speaker": 3, "fallback": "voices/en-male-1", "threads": 2}})");
    ASSERT_TRUE(config) << config.error().text;
    const auto set = VoiceSettings::FromConfig(config->Section("voice"));
    EXPECT_EQ(set.file, "en/en_US/john/medium/en_US-john-medium.onnx");
    EXPECT_EQ(set.speaker, 3);
    EXPECT_EQ(set.fallback, "voices/en-male-1");
    EXPECT_EQ(set.threads, 2);
    EXPECT_TRUE(config->Unknown().empty());

    testing_support::LogCapture log;
    // Three bad values must give three warnings, one each. A bad number goes back to its default
    // and is not clamped to the nearest limit: 1000 threads become 0, just as speaker -1 becomes
    // 0.
    const auto bad = engine::Config::Parse(R"({"voice": {"speaker": -1, "threads": 1000, "file": ""}})");
    const auto checked = VoiceSettings::FromConfig(bad->Section("voice"));
    EXPECT_EQ(checked.speaker, 0);
    EXPECT_EQ(checked.threads, 0);
    EXPECT_EQ(checked.file, VoiceSettings::kDefaultFile);
    EXPECT_EQ(log.Warnings(), 3);
}

// The player's side: which model hears the talk button, in which language, and whether a heard
// line goes at once. The language follows the device unless set.
TEST(VoiceSettingsTest, VoiceInputIsReadFromTheFileOrTheEnvironmentWithTheDevicesLanguage) {
    struct Case {
        const char* label;
        const char* config;
        const char* lang;         // LANG of the device
        const char* environment;  // COMPANION_VOICE_INPUT_LANGUAGE, or null
        std::string model, language;
        bool autoSend;
        int warnings;
    };
    const std::string base = platform::stt::SpeechInputSettings::kDefaultModel;
    // The last row breaks three members at once: "klingon" falls back to the device's "de", the
    // empty model to the default and -1 threads to 0, hence 3 warnings. The "C" locale names no
    // language and gives "en".
    const Case cases[] = {
        {"nothing set, an English device", "{}", "en_GB.UTF-8", nullptr, base, "en", false, 0},
        {"nothing set, a German device", "{}", "de_DE.UTF-8", nullptr, base, "de", false, 0},
        {"a device without a language", "{}", "C", nullptr, base, "en", false, 0},
        {"set in the file", R"({"voice": {"inputModel": "openai/whisper-tiny", "inputLanguage": "fr", "inputAutoSend": true, "inputThreads": 2}})",
         "de_DE.UTF-8", nullptr, "openai/whisper-tiny", "fr", true, 0},
        {"the environment over the file", R"({"voice": {"inputLanguage": "fr"}})", "de_DE.UTF-8", "ja", base, "ja", false, 0},
        {"let the model guess", R"({"voice": {"inputLanguage": "auto"}})", "de_DE.UTF-8", nullptr, base, "auto", false, 0},
        {"a language it does not know", R"({"voice": {"inputLanguage": "klingon", "inputModel": "", "inputThreads": -1}})",
         "de_DE.UTF-8", nullptr, base, "de", false, 3},
    };
    const char* deviceLang = std::getenv("LANG");
    // Copied before the loop because a later setenv may invalidate the pointer from getenv.
    // Afterwards deviceLang is used only to tell whether LANG was set.
    const std::string keptLang = deviceLang ? deviceLang : "";
    // LC_ALL and LC_MESSAGES rank above LANG in the usual locale lookup, so either one could hide
    // the language a row sets.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        setenv("LANG", c.lang, 1);
        if (c.environment) setenv(VoiceSettings::kInputLanguageEnvironment, c.environment, 1);
        else unsetenv(VoiceSettings::kInputLanguageEnvironment);
        // No row sets these three through the environment, so they are cleared to let the file or
        // the defaults show through.
        unsetenv(VoiceSettings::kInputModelEnvironment);
        unsetenv(VoiceSettings::kInputAutoSendEnvironment);
        unsetenv(VoiceSettings::kInputThreadsEnvironment);
        testing_support::LogCapture log;
        const auto config = engine::Config::Parse(c.config);
        ASSERT_TRUE(config) << config.error().text;
        const auto input = VoiceSettings::FromConfig(config->Section("voice")).input;
        EXPECT_EQ(input.model, c.model);
        EXPECT_EQ(input.language, c.language);
        EXPECT_EQ(input.autoSend, c.autoSend);
        // The expectation hangs on the label text: renaming that row without changing this line
        // makes it expect 0 instead of 2.
        EXPECT_EQ(input.threads, std::string(c.label) == "set in the file" ? 2 : 0);
        EXPECT_EQ(log.Warnings(), c.warnings);
        EXPECT_TRUE(config->Unknown().empty());
    }
    unsetenv(VoiceSettings::kInputLanguageEnvironment);
    // An unset LANG is removed again, not left behind as an empty value.
    if (deviceLang) setenv("LANG", keptLang.c_str(), 1);
    else unsetenv("LANG");
}

}  // namespace
