/*
 * Checks how the local model's settings are read and how a model reference is taken apart.
 * FromConfig is given an empty section, a filled one, and the same one with environment variables
 * set, which shows that the environment wins over the file and the file over the defaults. The
 * reference cases tell local paths from hub names and from texts that are neither.
 */
#include "platform/llm/LocalSettings.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Config.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace platform::llm {
namespace {

// A text that does not parse is recorded as a failure and gives an empty config, so the test goes
// on with defaults and does not read a missing value.
engine::Config Parse(const std::string& text) {
    auto config = engine::Config::Parse(text);
    EXPECT_TRUE(config) << config.error().text;
    return config ? *config : engine::Config();
}

TEST(LocalSettings, DefaultsFileAndEnvironment) {
    const auto defaults = LocalSettings::FromConfig(engine::ConfigSection());
    EXPECT_EQ(defaults.model, LocalSettings::kDefaultModel);
    EXPECT_EQ(defaults.threads, 0);
    // The context holds the prompt and the reply together, so the default reply limit has to leave
    // room for a prompt.
    EXPECT_GT(defaults.contextTokens, defaults.maxTokens);

    auto config = Parse(R"({"local": {"model": "a/b", "threads": 3, "contextTokens": 1024, "maxTokens": 64}})");
    auto fromFile = LocalSettings::FromConfig(config.Section("local"));
    EXPECT_EQ(fromFile.model, "a/b");
    EXPECT_EQ(fromFile.threads, 3);
    EXPECT_EQ(fromFile.Load().contextTokens, 1024);
    EXPECT_EQ(fromFile.maxTokens, 64);

    ::setenv(LocalSettings::kModelEnvironment, "/models/x.gguf", 1);
    ::setenv(LocalSettings::kMaxTokensEnvironment, "32", 1);
    // Read while the variables are set: the file's "a/b" and 64 give way to the path and 32. They
    // are unset right afterwards so that later tests in this process do not see them.
    auto fromEnvironment = LocalSettings::FromConfig(config.Section("local"));
    ::unsetenv(LocalSettings::kModelEnvironment);
    ::unsetenv(LocalSettings::kMaxTokensEnvironment);
    EXPECT_EQ(fromEnvironment.model, "/models/x.gguf");
    EXPECT_EQ(fromEnvironment.maxTokens, 32);
    EXPECT_TRUE(config.Unknown().empty());
}

TEST(LocalSettings, ValuesOutOfRangeWarnAndKeepTheDefault) {
    // Has to exist before FromConfig runs, as the warnings are given while the section is read.
    testing_support::LogCapture log;
    // Each value is wrong in its own way: a negative count, too small a context and too large a
    // reply. Each must fall back by itself and be named in a warning.
    auto config = Parse(R"({"local": {"threads": -2, "contextTokens": 10, "maxTokens": 100000}})");
    const auto settings = LocalSettings::FromConfig(config.Section("local"));
    const LocalSettings defaults;
    EXPECT_EQ(settings.threads, defaults.threads);
    EXPECT_EQ(settings.contextTokens, defaults.contextTokens);
    EXPECT_EQ(settings.maxTokens, defaults.maxTokens);
    EXPECT_TRUE(log.Contains("local.threads"));
    EXPECT_TRUE(log.Contains("local.contextTokens"));
    EXPECT_TRUE(log.Contains("local.maxTokens"));
}

TEST(ModelReference, PathsAndHubReferences) {
    testing_support::TempDir dir;
    const auto existing = dir.Path() / "m.gguf";
    std::ofstream(existing) << "x";
    // For a valid text, path tells a local file from a hub name. A local file leaves repo and file
    // empty.
    struct Case {
        std::string text;
        bool valid;
        bool path;
        std::string repo, file;
    };
    // The first two parts name the repo and all the rest is the file, so
    // "owner/name/sub/dir/file.gguf" gives "sub/dir/file.gguf". A leading slash makes a path even
    // when no such file exists. Empty parts and ".." are refused.
    const Case cases[] = {
        {"HuggingFaceTB/SmolLM2-135M-Instruct", true, false, "HuggingFaceTB/SmolLM2-135M-Instruct", ""},
        {"owner/name-GGUF/name.Q8_0.gguf", true, false, "owner/name-GGUF", "name.Q8_0.gguf"},
        {"owner/name/sub/dir/file.gguf", true, false, "owner/name", "sub/dir/file.gguf"},
        {"/abs/model.gguf", true, true, "", ""},
        {"./model.gguf", true, true, "", ""},
        {existing.string(), true, true, "", ""},
        {"", false, false, "", ""},
        {"justaname", false, false, "", ""},
        {"owner/", false, false, "", ""},
        {"/owner", true, true, "", ""},
        {"owner/name/", false, false, "", ""},
        {"owner/name/../../etc/passwd", false, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto ref = ModelReference::Parse(c.text);
        ASSERT_EQ(ref.has_value(), c.valid);
        // A refused text has no parts to compare, and reading them would dereference an empty
        // optional.
        if (!ref) continue;
        EXPECT_EQ(ref->path.has_value(), c.path);
        EXPECT_EQ(ref->repo, c.repo);
        EXPECT_EQ(ref->file, c.file);
    }
}

}  // namespace
}  // namespace platform::llm
