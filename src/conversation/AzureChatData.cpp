#include "src/conversation/AzureChatData.h"

#include "src/data/JsonText.h"

namespace Scripts::NPC {

using Scripts::Data::JsonText;

// Leaves the object open: the caller adds its own members, each led by a comma, and the closing
// brace.
void AzureChatData::AppendCommon(std::string& out) const {
    out += "{\"prompt\":";
    JsonText::AppendString(out, prompt);
    out += ",\"max_tokens\":";
    JsonText::AppendInt(out, max_tokens);
    out += ",\"temperature\":";
    JsonText::AppendFloat(out, temperature);
    out += ",\"frequency_penalty\":";
    JsonText::AppendFloat(out, frequency_penalty);
    out += ",\"presence_penalty\":";
    JsonText::AppendFloat(out, presence_penalty);
    out += ",\"top_p\":";
    JsonText::AppendFloat(out, top_p);
    out += ",\"best_of\":";
    JsonText::AppendInt(out, best_of);
}

std::string AzureChatData::ToJson() const {
    std::string out;
    AppendCommon(out);
    out += ",\"stop\":";
    JsonText::AppendString(out, stop);
    out += "}";
    return out;
}

std::string AzureChatData::ToOpenAIJson(const std::string& model) const {
    std::string out;
    AppendCommon(out);
    out += ",\"stop\":[";
    bool first = true;
    for (const char* stop : kStops) {
        if (!first) out += ',';
        first = false;
        JsonText::AppendString(out, stop);
    }
    out += "],\"model\":";
    JsonText::AppendString(out, model);
    out += ",\"stream\":true}";
    return out;
}

}  // namespace Scripts::NPC
