/*
 * Turns a voice model's JSON text into a range-checked VoiceConfig. Parse reads the fields through
 * ReadName and ReadInt, which leave an absent optional field at the default set in the struct. A
 * refused field discards the whole config, and the caller gets the reason instead.
 */
#include "platform/speech/VoiceConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"

namespace platform::speech {
namespace {

using nlohmann::json;

engine::Error Bad(std::string text) { return engine::Fail(engine::ErrorKind::Invalid, std::move(text)); }

// Both limits are allowed: a rate of 450 passes and 451 is refused. A value written as 165.0 is
// refused as well, because the JSON library holds it as floating point.
engine::Result<void> ReadInt(const json& doc, const char* field, int low, int high, int& value) {
    auto it = doc.find(field);
    if (it == doc.end()) return engine::Ok();
    if (!it->is_number_integer()) return Bad(std::string("\"") + field + "\" must be a whole number");
    // Read wide so that a number too big for int meets the range test before it is narrowed.
    const auto v = it->get<long long>();
    if (v < low || v > high) {
        return Bad(std::string("\"") + field + "\" is " + std::to_string(v) + ", outside " + std::to_string(low) +
                   ".." + std::to_string(high));
    }
    value = static_cast<int>(v);
    return engine::Ok();
}

enum class Presence { Required, Optional };

engine::Result<void> ReadName(const json& doc, const char* field, Presence presence, std::string& value) {
    const bool required = presence == Presence::Required;
    auto it = doc.find(field);
    if (it == doc.end()) {
        if (required) return Bad(std::string("\"") + field + "\" is missing");
        return engine::Ok();
    }
    if (!it->is_string()) return Bad(std::string("\"") + field + "\" must be a string");
    value = it->get<std::string>();
    // espeak-ng reads '+' as the start of a variant, and an empty name as "the default voice".
    if (value.empty() && required) return Bad(std::string("\"") + field + "\" is empty");
    if (value.find('+') != std::string::npos) return Bad(std::string("\"") + field + "\" may not contain '+'");
    return engine::Ok();
}

}  // namespace

engine::Result<VoiceConfig> VoiceConfig::Parse(std::string_view text) {
    const engine::Result<json> parsed = engine::OutsideJson::Parse(text);
    if (!parsed) return Bad(parsed.error().text == "is not JSON" ? "not valid JSON" : parsed.error().text);
    const json& doc = *parsed;
    if (!doc.is_object()) return Bad("not a JSON object");
    VoiceConfig c;
    // A braced list is evaluated left to right, and a failure does not stop the later reads. The
    // loop below returns the first error in this order: with a rate of 500 and a pitch of -1, the
    // message is about the rate.
    const engine::Result<void> steps[] = {
        ReadName(doc, "voice", Presence::Required, c.voice),
        ReadName(doc, "variant", Presence::Optional, c.variant),
        ReadInt(doc, "rate", 80, 450, c.rate),
        ReadInt(doc, "pitch", 0, 100, c.pitch),
        ReadInt(doc, "range", 0, 100, c.range),
        ReadInt(doc, "volume", 0, 200, c.volume),
        ReadInt(doc, "wordGap", 0, 100, c.wordGap),
        ReadInt(doc, "sampleRate", 8000, 48000, c.sampleRate),
    };
    for (const auto& step : steps)
        if (!step) return step.error();
    return c;
}

}  // namespace platform::speech
