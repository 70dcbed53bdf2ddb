/*
 * Reads the completion and picture settings into a plain value and copies that value onto the
 * client component. Each member starts from its default, and a number out of range or an unknown
 * provider leaves that default standing with a warning. Addresses are treated differently: one
 * that is refused is only reported and stays in the settings.
 */
#include "src/conversation/OpenAISettings.h"

#include <cctype>

#include "engine/core/Log.h"
#include "src/conversation/OpenAI.h"
#include "src/conversation/ServiceAddress.h"

namespace Scripts::NPC {

OpenAISettings OpenAISettings::FromConfig(const engine::ConfigSection& section) {
    OpenAISettings s;
    s.apiKey = section.Secret("apiKey", kApiKeyEnvironment);
    s.organizationID = section.String("organizationID", {}, s.organizationID);
    s.domain = section.String("domain", {}, s.domain);
    s.endpoint = section.String("endpoint", kEndpointEnvironment, s.endpoint);
    s.imageEndpoint = section.String("imageEndpoint", kImageEndpointEnvironment, s.imageEndpoint);
    s.deploy = section.String("deploy", {}, s.deploy);
    std::string provider = section.String("provider", {}, s.provider);
    s.model = section.String("model", {}, s.model);
    const std::int64_t timeout = section.Integer("timeoutSeconds", {}, s.timeoutSeconds);
    // The range is checked on the 64-bit value, before the cast, so 4294967297 is rejected and
    // cannot wrap to 1. Zero is rejected too, so the client's "no limit" cannot be chosen from the
    // configuration.
    if (timeout >= 1 && timeout <= 3600) s.timeoutSeconds = static_cast<int>(timeout);
    else engine::LogWarning("openai: timeoutSeconds must be 1 to 3600; " + std::to_string(s.timeoutSeconds) + " is used");
    const std::int64_t prompt = section.Integer("promptBytes", {}, s.promptBytes);
    if (prompt >= 256 && prompt <= 1000000) s.promptBytes = static_cast<int>(prompt);
    else engine::LogWarning("openai: promptBytes must be 256 to 1000000; " + std::to_string(s.promptBytes) + " is used");

    // Lower-casing makes "Azure" match below; std::tolower needs the unsigned char cast because a
    // negative char is outside its domain.
    for (char& c : provider) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (provider == "azure" || provider == "openai" || provider == "local") {
        s.provider = provider;
    } else {
        engine::LogWarning("openai: provider \"" + provider + "\" is not known (azure, openai or local); azure is used");
    }
    for (const auto& [member, address] : {std::pair{"endpoint", &s.endpoint}, std::pair{"imageEndpoint", &s.imageEndpoint}}) {
        if (address->empty()) continue;
        if (const std::string why = ServiceAddress::Refusal(*address); !why.empty())
            engine::LogWarning(std::string("openai: ") + member + " is refused: " + why);
    }
    return s;
}

// The client's `memory` switch has no counterpart here and keeps the value it has.
void OpenAISettings::ApplyTo(OpenAI& client) const {
    client.apiKey = apiKey;
    client.organizationID = organizationID;
    client.domain = domain;
    client.endpoint = endpoint;
    client.imageEndpoint = imageEndpoint;
    client.deploy = deploy;
    client.provider = provider;
    client.model = model;
    client.timeoutSeconds = timeoutSeconds;
    client.promptBytes = promptBytes;
}

}  // namespace Scripts::NPC
