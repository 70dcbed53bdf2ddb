/*
 * Parses the answer into a JSON tree, then copies the known members into a result. Every step
 * reports failure as a value, and the first one ends the parse, so the caller gets either a whole
 * result or an error, never a half-filled one.
 */
#include "src/conversation/TextResult.h"

#include "engine/core/OutsideJson.h"
#include "src/conversation/JsonMembers.h"

namespace Scripts::NPC {

namespace {

engine::Error Bad(std::string text) { return engine::Fail(engine::ErrorKind::Invalid, std::move(text)); }

engine::Result<void> ReadChoice(const nlohmann::json& value, Choice& choice) {
    // A null entry passes as a choice with default values and is still added to the list, so later
    // choices keep their positions.
    if (value.is_null()) return engine::Ok();
    if (!value.is_object()) return Bad("a choice is not an object");
    if (auto it = value.find("logprobs"); it != value.end()) choice.logprobs = *it;
    // The braces run all three reads before the loop checks the first, so a failure may leave
    // other fields already filled; the error returned is the first in this order.
    for (auto read : {JsonMembers::Text(value, "text", choice.text), JsonMembers::Int32(value, "index", choice.index),
                      JsonMembers::Text(value, "finish_reason", choice.finish_reason)})
        if (!read) return read;
    return engine::Ok();
}

engine::Result<void> ReadUsage(const nlohmann::json& object, std::optional<Usage>& out) {
    const nlohmann::json* value = JsonMembers::Find(object, "usage");
    if (!value) return engine::Ok();
    if (!value->is_object()) return Bad("\"usage\" is not an object");
    // Filled apart and handed over only after all three counts were read, so a failure leaves the
    // output untouched.
    Usage usage;
    for (auto read : {JsonMembers::Int32(*value, "prompt_tokens", usage.prompt_tokens),
                      JsonMembers::Int32(*value, "completion_tokens", usage.completion_tokens),
                      JsonMembers::Int32(*value, "total_tokens", usage.total_tokens)})
        if (!read) return read;
    out = usage;
    return engine::Ok();
}

}  // namespace

engine::Result<TextResult> TextResult::Parse(std::string_view text) {
    const engine::Result<nlohmann::json> parsed = engine::OutsideJson::Parse(text);
    // The parser's text is joined on as the rest of the sentence, so it has to read well after
    // "the answer".
    if (!parsed) return Bad("the answer " + parsed.error().text);
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) return Bad("the answer is not a JSON object");
    TextResult result;
    for (auto read : {JsonMembers::Text(root, "id", result.id), JsonMembers::Text(root, "object", result.object),
                      JsonMembers::Int32(root, "created", result.created), JsonMembers::Text(root, "model", result.model),
                      ReadUsage(root, result.usage)})
        if (!read) return read.error();
    if (const nlohmann::json* choices = JsonMembers::Find(root, "choices")) {
        if (!choices->is_array()) return Bad("\"choices\" is not a list");
        // Created before the loop so that an empty list is present with no entries, distinct from
        // an absent one.
        result.choices.emplace();
        for (const auto& value : *choices) {
            Choice choice;
            if (auto read = ReadChoice(value, choice); !read) return read.error();
            result.choices->push_back(std::move(choice));
        }
    }
    return result;
}

}  // namespace Scripts::NPC
