/*
 * Reads the client's settings from JSON text and environment variables, and checks the defaults,
 * which source wins and which values draw a warning. The tests share Read, which parses the text
 * and hands its openai section to FromConfig; SetUp has emptied the three variables before that.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "src/conversation/OpenAI.h"
#include "src/conversation/OpenAISettings.h"
#include "tests/support/LogCapture.h"

using Scripts::NPC::OpenAISettings;

namespace {

class OpenAISettingsTest : public ::testing::Test {
protected:
    // Environment variables belong to the whole process, so one set in the shell or left by
    // another test would override the JSON. The logger's masked keys outlive a test too, which is
    // why TearDown drops them.
    void SetUp() override { ClearEnvironment(); }
    void TearDown() override {
        ClearEnvironment();
        engine::Logger::ClearSecrets();
    }
    static void ClearEnvironment() {
        for (const char* name : {OpenAISettings::kApiKeyEnvironment, OpenAISettings::kEndpointEnvironment,
                                 OpenAISettings::kImageEndpointEnvironment})
            ::unsetenv(name);
    }
    // The text has to parse, but the section may be missing: "{}" gives the defaults.
    static OpenAISettings Read(const std::string& json) {
        auto config = engine::Config::Parse(json);
        EXPECT_TRUE(config) << config.error().text;
        return OpenAISettings::FromConfig(config->Section("openai"));
    }
    testing_support::LogCapture log;
};

TEST_F(OpenAISettingsTest, WithoutASectionEverySettingHasItsDefault) {
    const OpenAISettings s = Read("{}");
    EXPECT_EQ(s.apiKey, "");
    EXPECT_EQ(s.organizationID, "");
    EXPECT_EQ(s.domain, "openai.azure.com");
    EXPECT_EQ(s.endpoint, "");
    EXPECT_EQ(s.imageEndpoint, "");
    EXPECT_EQ(s.deploy, "babbage");
    EXPECT_EQ(s.provider, "azure");
    EXPECT_EQ(s.model, "");
}

TEST_F(OpenAISettingsTest, MembersAreReadAndTheEnvironmentWins) {
    const std::string file = R"({"openai": {"apiKey": "file-key-1234", "organizationID": "nova", "domain": "example.net",
        "endpoint": "http://127.0.0.1:8080/", "imageEndpoint": "https://img.example.net/", "deploy": "d1",
        "provider": "OpenAI", "model": "llama"}})";
    OpenAISettings s = Read(file);
    EXPECT_EQ(s.apiKey, "file-key-1234");
    EXPECT_EQ(s.organizationID, "nova");
    EXPECT_EQ(s.domain, "example.net");
    EXPECT_EQ(s.endpoint, "http://127.0.0.1:8080/");
    EXPECT_EQ(s.imageEndpoint, "https://img.example.net/");
    EXPECT_EQ(s.deploy, "d1");
    // The provider is lowered to small letters on reading: the file says OpenAI.
    EXPECT_EQ(s.provider, "openai");
    EXPECT_EQ(s.model, "llama");

    ::setenv(OpenAISettings::kApiKeyEnvironment, "env-key-5678", 1);
    ::setenv(OpenAISettings::kEndpointEnvironment, "http://localhost:11434/", 1);
    ::setenv(OpenAISettings::kImageEndpointEnvironment, "https://env.example.net/", 1);
    // The same text is read again, so a changed value can come from the environment alone.
    s = Read(file);
    EXPECT_EQ(s.apiKey, "env-key-5678");
    EXPECT_EQ(s.endpoint, "http://localhost:11434/");
    EXPECT_EQ(s.imageEndpoint, "https://env.example.net/");
    engine::Log("the key is env-key-5678");
    EXPECT_FALSE(log.Contains("env-key-5678")) << "the key is masked in every line";

    Scripts::NPC::OpenAI client;
    s.ApplyTo(client);
    EXPECT_EQ(client.apiKey, "env-key-5678");
    EXPECT_EQ(client.provider, "openai");
    // The endpoint ends in a slash, and the joined address still has a single one before v1.
    EXPECT_EQ(client.CompletionAddress(), "http://localhost:11434/v1/completions");
}

// An unknown provider falls back to azure. The endpoint is plain http to another host; the
// loopback endpoints in the test above are plain http as well and are kept.
TEST_F(OpenAISettingsTest, DoubtfulValuesAreReported) {
    const OpenAISettings s = Read(R"({"openai": {"provider": "claude", "endpoint": "http://example.com/"}})");
    EXPECT_EQ(s.provider, "azure");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "provider \"claude\" is not known"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "endpoint is refused"));
}

}  // namespace
