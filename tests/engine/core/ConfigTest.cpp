/*
 * Checks how engine::Config combines a JSON file, environment variables and built-in defaults into
 * typed settings, and what it reports about the file. Several tests parse inline text through
 * Parsed; those about permissions and unusable files write a real file into a temporary folder and
 * call Load. Members are read before Unknown and Report are asked, because their answers depend on
 * which members were requested. Environment variables and the logger's secrets are shared by the
 * whole process, so ScopedEnv and TearDown undo the changes to them.
 */
#include "engine/core/Config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>

#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Config;

// Sets an environment variable for the test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid once setenv or unsetenv has run.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Without a value in old_ the variable did not exist before, so it is removed; one that
    // existed but was empty gets its empty value back.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Records a failure when the text does not parse and carries on with an empty Config, since the
// ASSERT macros cannot be used in a function that returns a value.
Config Parsed(std::string_view text) {
    auto config = Config::Parse(text);
    EXPECT_TRUE(config) << config.error().text;
    return config ? *config : Config();
}

class ConfigTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Logger::ClearSecrets(); }
    testing_support::LogCapture log;
};

TEST_F(ConfigTest, EnvironmentOverridesTheFileWhichOverridesTheDefault) {
    const Config config = Parsed(R"({"voice": {"model": "voices/file", "rate": 3, "gain": 0.5, "loud": true}})");
    const auto voice = config.Section("voice");
    EXPECT_TRUE(voice.Present());
    EXPECT_FALSE(config.Section("openai").Present());

    EXPECT_EQ(voice.String("model", "CH_TEST_MODEL", "voices/default"), "voices/file");
    EXPECT_EQ(voice.String("missing", "CH_TEST_MODEL", "voices/default"), "voices/default");
    EXPECT_EQ(voice.Integer("rate", "CH_TEST_RATE", 7), 3);
    EXPECT_DOUBLE_EQ(voice.Number("gain", "CH_TEST_GAIN", 1.0), 0.5);
    EXPECT_TRUE(voice.Bool("loud", "CH_TEST_LOUD", false));
    {
        ScopedEnv model("CH_TEST_MODEL", "voices/env");
        ScopedEnv rate("CH_TEST_RATE", "-12");
        ScopedEnv gain("CH_TEST_GAIN", "2.25");
        ScopedEnv loud("CH_TEST_LOUD", "Off");
        EXPECT_EQ(voice.String("model", "CH_TEST_MODEL", "voices/default"), "voices/env");
        EXPECT_EQ(voice.String("missing", "CH_TEST_MODEL", "voices/default"), "voices/env");
        EXPECT_EQ(voice.Integer("rate", "CH_TEST_RATE", 7), -12);
        EXPECT_DOUBLE_EQ(voice.Number("gain", "CH_TEST_GAIN", 1.0), 2.25);
        EXPECT_FALSE(voice.Bool("loud", "CH_TEST_LOUD", false));
    }
    {
        ScopedEnv empty("CH_TEST_MODEL", "");  // an empty variable counts as unset
        EXPECT_EQ(voice.String("model", "CH_TEST_MODEL", "voices/default"), "voices/file");
    }
    EXPECT_EQ(log.Warnings(), 0);
}

struct TypedValue {
    const char* json;        // the member's value in the file
    const char* environment;  // CH_TEST_VALUE, or null
    std::optional<std::int64_t> integer;  // what Integer reads, nullopt: the default (with a warning)
    std::optional<double> number;
    std::optional<bool> boolean;
};

TEST_F(ConfigTest, EachGetterTakesOnlyItsOwnTypeAndWarnsAboutTheRest) {
    // The defaults 99 and -1 appear nowhere in the table as expected values, so a fallback cannot
    // be mistaken for a value that was read.
    constexpr std::int64_t kInt = 99;
    constexpr double kNumber = -1;
    // Integer accepts a JSON number that is whole and fits 64 bits: 1e2 gives 100, while
    // 9223372036854775808 is one past the maximum and gives the default 99, although Number still
    // reads it. An unusable variable falls back to the file, so 2 with 1.5x gives 2.
    const TypedValue cases[] = {
        {"3", nullptr, 3, 3.0, std::nullopt},
        {"3.0", nullptr, 3, 3.0, std::nullopt},
        {"1e2", nullptr, 100, 100.0, std::nullopt},
        {"-0.0", nullptr, 0, -0.0, std::nullopt},
        {"9223372036854775807", nullptr, INT64_MAX, 9223372036854775807.0, std::nullopt},
        {"9223372036854775808", nullptr, std::nullopt, 9223372036854775808.0, std::nullopt},
        {"9.3e18", nullptr, std::nullopt, 9.3e18, std::nullopt},
        {"1.5", nullptr, std::nullopt, 1.5, std::nullopt},
        {"\"3\"", nullptr, std::nullopt, std::nullopt, std::nullopt},
        {"true", nullptr, std::nullopt, std::nullopt, true},
        {"null", nullptr, std::nullopt, std::nullopt, std::nullopt},
        {"1", "12", 12, 12.0, std::nullopt},  // "12" is no boolean, and neither is the file's 1
        {"false", "yes", std::nullopt, std::nullopt, true},
        {"2", "1.5x", 2, 2.0, std::nullopt},
        {"2", "nan", 2, 2.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.json) + " / " + (c.environment ? c.environment : "-"));
        ScopedEnv env("CH_TEST_VALUE", c.environment);
        const Config config = Parsed(std::string(R"({"s": {"v": )") + c.json + "}}");
        const auto s = config.Section("s");

        EXPECT_EQ(s.Integer("v", "CH_TEST_VALUE", kInt), c.integer.value_or(kInt));
        const double number = s.Number("v", "CH_TEST_VALUE", kNumber);
        EXPECT_EQ(number, c.number.value_or(kNumber));
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is compared separately for the -0.0
        // row.
        EXPECT_EQ(std::signbit(number), std::signbit(c.number.value_or(kNumber)));
        EXPECT_EQ(s.Bool("v", "CH_TEST_VALUE", false), c.boolean.value_or(false));
    }
}

TEST_F(ConfigTest, AWrongTypeIsNamedInTheWarning) {
    const Config config = Parsed(R"({"voice": {"model": 3}})");
    EXPECT_EQ(config.Section("voice").String("model", {}, "voices/default"), "voices/default");
    EXPECT_EQ(log.Warnings(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "voice\\.model"));
}

TEST_F(ConfigTest, MembersAndSectionsNoFeatureReadsAreNamedOnceEach) {
    const Config config = Parsed(R"({"voice": {"model": "m", "modle": "typo"}, "opnai": {"apiKey": "k"}, "ads": {}})");
    const auto voice = config.Section("voice");
    (void)voice.String("model");
    (void)voice.String("pitch");  // read but absent: known, and not reported
    (void)config.Section("ads");
    // The section opnai was never asked for, so it is listed once as a whole and its apiKey not
    // separately. The section voice was asked for, so only its unread member modle appears, and
    // the empty section ads stays out.
    EXPECT_EQ(config.Unknown(), (std::vector<std::string>{"opnai", "voice.modle"}));

    config.Report();
    EXPECT_EQ(log.Warnings(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"voice\\.modle\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"opnai\""));
    EXPECT_FALSE(log.Contains("\"k\"")) << "an unknown member's value is never shown";
}

TEST_F(ConfigTest, ASecretIsMaskedInTheLogWhereverItCameFrom) {
    const Config config = Parsed(R"({"openai": {"apiKey": "sk-from-the-file"}})");
    EXPECT_EQ(config.Section("openai").Secret("apiKey", "CH_TEST_KEY"), "sk-from-the-file");
    {
        // The variable is gone again before the log line is written, so its masking has to rest on
        // the value remembered when Secret read it.
        ScopedEnv key("CH_TEST_KEY", "sk-from-the-environment");
        EXPECT_EQ(config.Section("openai").Secret("apiKey", "CH_TEST_KEY"), "sk-from-the-environment");
    }
    engine::Log("sent sk-from-the-file and sk-from-the-environment");
    EXPECT_TRUE(log.Contains("^sent \\*\\*\\* and \\*\\*\\*$"));
}

struct FileCase {
    const char* label;
    mode_t mode;
    const char* text;
    bool warned;
};

TEST_F(ConfigTest, AFileHoldingKeysThatOthersCanReadIsWarnedAboutWithoutTheKey) {
    // A warning needs both a non-empty key and read permission for group or others: 0600 with a
    // key stays quiet, as does 0644 with an empty key or none, but 0640 is enough.
    const FileCase cases[] = {
        {"key, private", 0600, R"({"openai": {"apiKey": "sk-secret-1"}})", false},
        {"key, group can read", 0640, R"({"openai": {"apiKey": "sk-secret-1"}})", true},
        {"key, everyone can read", 0644, R"({"openai": {"apiKey": "sk-secret-1"}})", true},
        {"empty key, everyone can read", 0644, R"({"openai": {"apiKey": ""}})", false},
        {"no key, everyone can read", 0644, R"({"voice": {"model": "m"}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        const auto file = dir.Path() / "config.json";
        // The temporary stream closes at the end of the statement, so the text is written out
        // before chmod and Load.
        std::ofstream(file) << c.text;
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        auto config = Config::Load(file);
        ASSERT_TRUE(config) << config.error().text;
        (void)config->Section("openai").Secret("apiKey");
        (void)config->Section("voice").String("model");
        // Clearing here leaves only what Report writes to be counted. Both reads come first so
        // that Report does not name these members as unknown, which would add warnings.
        log.Clear();
        config->Report();
        EXPECT_EQ(config->KeysReadableByOthers(), c.warned);
        EXPECT_EQ(log.Warnings(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "openai\\.apiKey.*chmod 600"));
            EXPECT_FALSE(log.Contains("sk-secret-1"));
        }
        engine::Logger::ClearSecrets();
    }
}

TEST_F(ConfigTest, AKeyFromTheEnvironmentMakesNoWarningAboutTheFile) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "config.json";
    std::ofstream(file) << R"({"openai": {"apiKey": "sk-in-the-file"}})";
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    auto config = Config::Load(file);
    ASSERT_TRUE(config);
    ScopedEnv key("CH_TEST_KEY", "sk-in-the-environment");
    // The file is as open as the 0644 rows above and holds a key, but the variable supplied the
    // value, so the file's permissions do not count.
    EXPECT_EQ(config->Section("openai").Secret("apiKey", "CH_TEST_KEY"), "sk-in-the-environment");
    EXPECT_FALSE(config->KeysReadableByOthers());
}

struct BadFile {
    const char* label;
    const char* text;  // null: no file at all
    const char* expected;  // a regular expression the error must match
};

TEST_F(ConfigTest, AFileThatCannotBeUsedIsRefusedWithOneLineThatSaysWhy) {
    const BadFile cases[] = {
        {"missing", nullptr, "config\\.json cannot be read: No such file or directory$"},
        {"malformed on line 3", "{\n  \"voice\": {\n    \"model\" \"x\"\n  }\n}", "is not valid JSON: line 3, column 15: syntax error"},
        {"cut short", "{\"voice\": {", "is not valid JSON: line 1, column 12: "},
        {"empty", "", "is not valid JSON: line 1, column 1: "},
        {"a list", "[1, 2]", "is not a JSON object of sections"},
        {"a section that is no object", R"({"voice": "voices/en-male-1"})", "has \"voice\" that is not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        const auto file = dir.Path() / "config.json";
        // Null leaves the path without a file, while the empty string creates a file of zero
        // length; the two must give different errors.
        if (c.text) std::ofstream(file) << c.text;
        const auto config = Config::Load(file);
        ASSERT_FALSE(config);
        const std::string& error = config.error().text;
        EXPECT_TRUE(std::regex_search(error, std::regex(c.expected))) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
    testing_support::TempDir dir;
    const auto folder = Config::Load(dir.Path());
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().text.find("is a folder"), std::string::npos) << folder.error().text;
}

TEST_F(ConfigTest, WithoutAFileEverySectionIsEmpty) {
    // A default-built Config stands for running without a file: sections can still be asked for,
    // and asking for an absent one leaves nothing in Unknown.
    const Config config;
    const auto voice = config.Section("voice");
    EXPECT_FALSE(voice.Present());
    EXPECT_EQ(voice.String("model", {}, "voices/default"), "voices/default");
    EXPECT_TRUE(config.Unknown().empty());
    EXPECT_FALSE(engine::ConfigSection().Present());
}

}  // namespace
