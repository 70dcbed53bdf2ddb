#include "src/conversation/TextResult.h"

#include "engine/core/OutsideJson.h"
#include "src/conversation/JsonMembers.h"

namespace Scripts::NPC {

namespace {

bool ReadChoice(const nlohmann::json& value, Choice& choice, std::string* error) {
    if (value.is_null()) return true;
    if (!value.is_object()) {
        if (error) *error = "a choice is not an object";
        return false;
    }
    if (auto it = value.find("logprobs"); it != value.end()) choice.logprobs = *it;
    return JsonMembers::Text(value, "text", choice.text, error) && JsonMembers::Int32(value, "index", choice.index, error) &&
           JsonMembers::Text(value, "finish_reason", choice.finish_reason, error);
}

bool ReadUsage(const nlohmann::json& object, std::optional<Usage>& out, std::string* error) {
    const nlohmann::json* value = JsonMembers::Find(object, "usage");
    if (!value) return true;
    if (!value->is_object()) {
        if (error) *error = "\"usage\" is not an object";
        return false;
    }
    Usage usage;
    if (!JsonMembers::Int32(*value, "prompt_tokens", usage.prompt_tokens, error) ||
        !JsonMembers::Int32(*value, "completion_tokens", usage.completion_tokens, error) ||
        !JsonMembers::Int32(*value, "total_tokens", usage.total_tokens, error))
        return false;
    out = usage;
    return true;
}

}  // namespace

std::optional<TextResult> TextResult::Parse(std::string_view text, std::string* error) {
    std::string why;
    const std::optional<nlohmann::json> parsed = engine::OutsideJson::Parse(text, &why);
    if (!parsed) {
        if (error) *error = "the answer " + why;
        return std::nullopt;
    }
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) {
        if (error) *error = "the answer is not a JSON object";
        return std::nullopt;
    }
    TextResult result;
    if (!JsonMembers::Text(root, "id", result.id, error) || !JsonMembers::Text(root, "object", result.object, error) ||
        !JsonMembers::Int32(root, "created", result.created, error) ||
        !JsonMembers::Text(root, "model", result.model, error) || !ReadUsage(root, result.usage, error))
        return std::nullopt;
    if (const nlohmann::json* choices = JsonMembers::Find(root, "choices")) {
        if (!choices->is_array()) {
            if (error) *error = "\"choices\" is not a list";
            return std::nullopt;
        }
        result.choices.emplace();
        for (const auto& value : *choices) {
            Choice choice;
            if (!ReadChoice(value, choice, error)) return std::nullopt;
            result.choices->push_back(std::move(choice));
        }
    }
    return result;
}

}  // namespace Scripts::NPC
