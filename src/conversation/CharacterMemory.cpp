#include "src/conversation/CharacterMemory.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/OutsideJson.h"
#include "src/data/JsonText.h"

namespace Scripts::NPC {

using Scripts::Data::JsonText;

namespace {

engine::Error Bad(std::string text) { return engine::Fail(engine::ErrorKind::Invalid, std::move(text)); }

engine::Result<void> ReadText(const nlohmann::json& object, const char* member, std::string& out) {
    const auto it = object.find(member);
    if (it == object.end() || it->is_null()) return engine::Ok();
    if (!it->is_string()) return Bad(std::string("\"") + member + "\" is not a text");
    out = it->get<std::string>();
    return engine::Ok();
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

engine::Result<CharacterMemory> CharacterMemory::Parse(std::string_view json) {
    const engine::Result<nlohmann::json> parsed = engine::OutsideJson::Parse(json);
    if (!parsed) return Bad("the memory " + parsed.error().text);
    if (!parsed->is_object()) return Bad("the memory is not a JSON object");
    CharacterMemory memory;
    if (auto read = ReadText(*parsed, "text", memory.text); !read) return read.error();
    const auto queue = parsed->find("queue");
    if (queue != parsed->end() && !queue->is_null()) {
        if (!queue->is_array()) return Bad("\"queue\" is not a list");
        for (const nlohmann::json& item : *queue) {
            if (!item.is_object()) return Bad("a line of \"queue\" is not an object");
            Chat line;
            for (auto read : {ReadText(item, "role", line.role), ReadText(item, "content", line.content)})
                if (!read) return read.error();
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
    engine::Result<CharacterMemory> memory = Parse(stored);
    if (memory) return std::move(memory).value();
    const std::string& error = memory.error().text;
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
