#pragma once
// The body of one completion request: the prompt and the sampling settings, whose defaults are
// the values every request sends. Writes itself in the two wire forms the client speaks: the
// hosted service's, and that of OpenAI-compatible servers (with the model and a real stop list).
#include <cstdint>
#include <string>

namespace Scripts::NPC {

class AzureChatData {
public:
    std::string prompt;
    std::int32_t max_tokens = 256;
    float temperature = 0.9f;
    float frequency_penalty = 0;
    float presence_penalty = 0.6f;
    float top_p = 1;
    std::int32_t best_of = 1;
    // One string of 19 characters, not a list: the hosted service reads it as it stands.
    std::string stop = "[\" Human:\", \" AI:\"]";

    // Every member; numbers in the game's float form (0.9, 0.0, 1.0), integers as integers.
    std::string ToJson() const;
    // The same members with "model" and "stream": true added, and "stop" as the JSON list of the
    // stop sequences a model meets when it goes on to write the dialogue: "\nHuman:" and "\nAI:"
    // (a label starts a line; " Human:" after a space is never generated).
    std::string ToOpenAIJson(const std::string& model) const;
    // The stop sequences of OpenAI-compatible and local requests.
    static constexpr const char* kStops[] = {"\nHuman:", "\nAI:"};

private:
    void AppendCommon(std::string& out) const;
};

}  // namespace Scripts::NPC
