#pragma once
// The deployment's settings of the completion and picture services (the "openai" section of the
// configuration), read once at start-up and handed to the scene's OpenAI component.
#include <string>

#include "engine/core/ConfigSection.h"

namespace Scripts::NPC {

class OpenAI;

struct OpenAISettings {
    static constexpr const char* kApiKeyEnvironment = "COMPANION_OPENAI_API_KEY";
    static constexpr const char* kEndpointEnvironment = "COMPANION_OPENAI_ENDPOINT";
    static constexpr const char* kImageEndpointEnvironment = "COMPANION_OPENAI_IMAGE_ENDPOINT";

    std::string apiKey;
    std::string organizationID;
    std::string domain = "openai.azure.com";
    std::string endpoint;
    std::string imageEndpoint;
    std::string deploy = "babbage";
    std::string provider = "azure";
    std::string model;
    int timeoutSeconds = 120;
    int promptBytes = 6000;

    // Every member is read; a provider that is neither "azure" nor "openai" is reported and the
    // azure form is used. An address that would carry the key in the clear is reported here once
    // (each request then refuses it again).
    static OpenAISettings FromConfig(const engine::ConfigSection& section);
    void ApplyTo(OpenAI& client) const;
};

}  // namespace Scripts::NPC
