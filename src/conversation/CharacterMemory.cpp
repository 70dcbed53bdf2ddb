#include "src/conversation/CharacterMemory.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/OutsideJson.h"
#include "src/data/JsonText.h"

namespace Scripts::NPC {

using Scripts::Data::JsonText;

namespace {

bool ReadText(const nlohmann::json& object, const char* member, std::string& out, std::string* error) {
    const auto it = object.find(member);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) {
        if (error) *error = std::string("\"") + member + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::string CharacterMemory::ToJson() const {
    std::string out = "{\"text\":";
    JsonText::AppendString(out, text);
    out += ",\"queue\":[";
    for (size_t i = 0; i < queue.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"role\":";
        JsonText::AppendString(out, queue[i].role);
        out += ",\"content\":";
        JsonText::AppendString(out, queue[i].content);
        out += '}';
    }
    out += "]}";
    return out;
}

std::optional<CharacterMemory> CharacterMemory::Parse(std::string_view json, std::string* error) {
    const engine::Result<nlohmann::json> parsed = engine::OutsideJson::Parse(json);
    if (!parsed) {
        if (error) *error = "the memory " + parsed.error().text;
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        if (error) *error = "the memory is not a JSON object";
        return std::nullopt;
    }
    CharacterMemory memory;
    if (!ReadText(*parsed, "text", memory.text, error)) return std::nullopt;
    const auto queue = parsed->find("queue");
    if (queue != parsed->end() && !queue->is_null()) {
        if (!queue->is_array()) {
            if (error) *error = "\"queue\" is not a list";
            return std::nullopt;
        }
        for (const nlohmann::json& item : *queue) {
            if (!item.is_object()) {
                if (error) *error = "a line of \"queue\" is not an object";
                return std::nullopt;
            }
            Chat line;
            if (!ReadText(item, "role", line.role, error) || !ReadText(item, "content", line.content, error))
                return std::nullopt;
            memory.queue.push_back(std::move(line));
        }
    }
    return memory;
}

std::string CharacterMemory::Key(std::string_view name) { return std::string(kKeyPrefix) + std::string(name); }

CharacterMemory CharacterMemory::Load(engine::SettingsStore& store, std::string_view name, bool* readable) {
    if (readable) *readable = true;
    const std::string key = Key(name);
    if (!store.HasKey(key)) return {};
    const std::string stored = store.GetString(key);
    std::string error;
    if (std::optional<CharacterMemory> memory = Parse(stored, &error)) return std::move(*memory);
    // Kept aside before the next memory replaces it; an earlier one kept aside stays.
    std::string aside = key + ".unreadable";
    for (int n = 2; store.HasKey(aside) && store.GetString(aside) != stored; ++n) aside = key + ".unreadable." + std::to_string(n);
    // Once it is aside the entry goes, so the next read starts afresh instead of saying it again.
    if (store.SetString(aside, stored) && store.DeleteKey(key)) {
        engine::LogError("CharacterMemory: the memory of '" + std::string(name) + "' cannot be read (" + error + "); it is kept as " + aside);
    } else {
        engine::LogError("CharacterMemory: the memory of '" + std::string(name) + "' cannot be read (" + error +
                         ") nor copied aside; it is left as it is");
        if (readable) *readable = false;
    }
    return {};
}

bool CharacterMemory::Save(engine::SettingsStore& store, std::string_view name) const {
    const std::string key = Key(name);
    if (empty()) return !store.HasKey(key) || store.DeleteKey(key);
    return store.SetString(key, ToJson());
}

bool CharacterMemory::Rename(engine::SettingsStore& store, std::string_view oldName, std::string_view newName) {
    if (oldName == newName) return true;
    const std::string from = Key(oldName);
    const std::string to = Key(newName);
    if (!store.HasKey(from)) return !store.HasKey(to) || store.DeleteKey(to);
    // Written under the new name first: a failure in between leaves the memory twice, never gone.
    return store.SetString(to, store.GetString(from)) && store.DeleteKey(from);
}

bool CharacterMemory::Forget(engine::SettingsStore& store, std::string_view name) {
    const std::string key = Key(name);
    return !store.HasKey(key) || store.DeleteKey(key);
}

}  // namespace Scripts::NPC
