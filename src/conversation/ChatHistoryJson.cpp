/*
 * Histories become JSON text by plain string appends and come back through a JSON parser. Write
 * adds the brackets and commas itself and takes the rest from AppendMessage and AppendName, which
 * the piecewise store calls too, so both produce the same form. Read walks the parsed document and
 * stops at the first value of the wrong kind, returning an error instead of a partly filled
 * history.
 */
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
    // Reserves by estimate: 2 for the outer braces, 8 a name for its quotes, colon, brackets and
    // comma, and 80 a message. A message's fixed text is 60 characters with texture false; 8
    // quotes and a comma make 69. Escapes can exceed the estimate, and the string then grows as
    // usual.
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

engine::Error Bad(std::string text) { return engine::Fail(engine::ErrorKind::Invalid, std::move(text)); }

engine::Result<void> ReadText(const nlohmann::json& message, const char* member, std::string& out) {
    const auto it = message.find(member);
    // Leaves out untouched; Read passes members of a fresh ChatData, so the text stays empty.
    if (it == message.end() || it->is_null()) return engine::Ok();
    if (!it->is_string()) return Bad(std::string("\"") + member + "\" is not a text");
    out = it->get<std::string>();
    return engine::Ok();
}

}  // namespace

engine::Result<ChatDict> ChatHistoryJson::Read(std::string_view text) {
    const engine::Result<nlohmann::json> parsed = engine::OutsideJson::Parse(text);
    if (!parsed) return Bad("the history " + parsed.error().text);
    const nlohmann::json& doc = *parsed;
    ChatDict dict;
    if (doc.is_null()) return dict;
    if (!doc.is_object()) return Bad("not a JSON object");
    for (const auto& [name, list] : doc.items()) {
        // Created before the null check, so a name with a null list is kept with an empty history.
        std::vector<ChatData>& messages = dict[name];
        if (list.is_null()) continue;
        if (!list.is_array()) return Bad("the history of \"" + name + "\" is not a list");
        messages.reserve(list.size());
        for (const nlohmann::json& item : list) {
            if (!item.is_object()) return Bad("a message of \"" + name + "\" is not an object");
            ChatData m;
            // All four reads run before the loop checks them; the error returned is the first in
            // this order.
            for (auto read : {ReadText(item, "senderuid", m.senderuid), ReadText(item, "sendername", m.sendername),
                              ReadText(item, "text", m.text), ReadText(item, "time", m.time)})
                if (!read) return read.error();
            const auto texture = item.find("texture");
            if (texture != item.end() && !texture->is_null()) {
                if (!texture->is_boolean()) return Bad("\"texture\" is not true or false");
                m.texture = texture->get<bool>();
            }
            messages.push_back(std::move(m));
        }
    }
    return dict;
}

}  // namespace Varnel
