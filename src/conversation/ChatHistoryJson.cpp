#include "src/conversation/ChatHistoryJson.h"

#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"
#include "src/data/JsonText.h"

namespace Varnel {

using Scripts::Data::JsonText;

void ChatHistoryJson::AppendMessage(std::string& out, const ChatData& m) {
    out += "{\"senderuid\":";
    JsonText::AppendString(out, m.senderuid);
    out += ",\"sendername\":";
    JsonText::AppendString(out, m.sendername);
    out += ",\"text\":";
    JsonText::AppendString(out, m.text);
    out += ",\"time\":";
    JsonText::AppendString(out, m.time);
    out += m.texture ? ",\"texture\":true}" : ",\"texture\":false}";
}

void ChatHistoryJson::AppendName(std::string& out, const std::string& name) { JsonText::AppendString(out, name); }

std::string ChatHistoryJson::Write(const ChatDict& dict) {
    size_t size = 2;
    for (const auto& [name, messages] : dict) {
        size += name.size() + 8;
        for (const ChatData& m : messages)
            size += m.senderuid.size() + m.sendername.size() + m.text.size() + m.time.size() + 80;
    }
    std::string out;
    out.reserve(size);
    out += '{';
    bool firstName = true;
    for (const auto& [name, messages] : dict) {
        if (!firstName) out += ',';
        firstName = false;
        AppendName(out, name);
        out += ":[";
        for (size_t i = 0; i < messages.size(); ++i) {
            if (i > 0) out += ',';
            AppendMessage(out, messages[i]);
        }
        out += ']';
    }
    out += '}';
    return out;
}

namespace {

bool ReadText(const nlohmann::json& message, const char* member, std::string& out, std::string* error) {
    const auto it = message.find(member);
    if (it == message.end() || it->is_null()) return true;
    if (!it->is_string()) {
        if (error) *error = std::string("\"") + member + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<ChatDict> ChatHistoryJson::Read(std::string_view text, std::string* error) {
    std::string why;
    const std::optional<nlohmann::json> parsed = engine::OutsideJson::Parse(text, &why);
    if (!parsed) {
        if (error) *error = "the history " + why;
        return std::nullopt;
    }
    const nlohmann::json& doc = *parsed;
    ChatDict dict;
    if (doc.is_null()) return dict;
    if (!doc.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    for (const auto& [name, list] : doc.items()) {
        std::vector<ChatData>& messages = dict[name];
        if (list.is_null()) continue;
        if (!list.is_array()) {
            if (error) *error = "the history of \"" + name + "\" is not a list";
            return std::nullopt;
        }
        messages.reserve(list.size());
        for (const nlohmann::json& item : list) {
            if (!item.is_object()) {
                if (error) *error = "a message of \"" + name + "\" is not an object";
                return std::nullopt;
            }
            ChatData m;
            if (!ReadText(item, "senderuid", m.senderuid, error) || !ReadText(item, "sendername", m.sendername, error) ||
                !ReadText(item, "text", m.text, error) || !ReadText(item, "time", m.time, error))
                return std::nullopt;
            const auto texture = item.find("texture");
            if (texture != item.end() && !texture->is_null()) {
                if (!texture->is_boolean()) {
                    if (error) *error = "\"texture\" is not true or false";
                    return std::nullopt;
                }
                m.texture = texture->get<bool>();
            }
            messages.push_back(std::move(m));
        }
    }
    return dict;
}

}  // namespace Varnel
