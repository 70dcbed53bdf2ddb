#include "platform/speech/VoiceConfig.h"

#include <nlohmann/json.hpp>

namespace platform::speech {
namespace {

using nlohmann::json;

bool ReadInt(const json& doc, const char* field, int low, int high, int& value, std::string& error) {
    auto it = doc.find(field);
    if (it == doc.end()) return true;
    if (!it->is_number_integer()) {
        error = std::string("\"") + field + "\" must be a whole number";
        return false;
    }
    const auto v = it->get<long long>();
    if (v < low || v > high) {
        error = std::string("\"") + field + "\" is " + std::to_string(v) + ", outside " + std::to_string(low) +
                ".." + std::to_string(high);
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

bool ReadName(const json& doc, const char* field, bool required, std::string& value, std::string& error) {
    auto it = doc.find(field);
    if (it == doc.end()) {
        if (required) error = std::string("\"") + field + "\" is missing";
        return !required;
    }
    if (!it->is_string()) {
        error = std::string("\"") + field + "\" must be a string";
        return false;
    }
    value = it->get<std::string>();
    // espeak-ng reads '+' as the start of a variant, and an empty name as "the default voice".
    if (value.empty() && required) {
        error = std::string("\"") + field + "\" is empty";
        return false;
    }
    if (value.find('+') != std::string::npos) {
        error = std::string("\"") + field + "\" may not contain '+'";
        return false;
    }
    return true;
}

}  // namespace

bool VoiceConfig::Parse(std::string_view text, VoiceConfig& out, std::string& error) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    VoiceConfig c;
    if (!ReadName(doc, "voice", true, c.voice, error)) return false;
    if (!ReadName(doc, "variant", false, c.variant, error)) return false;
    if (!ReadInt(doc, "rate", 80, 450, c.rate, error)) return false;
    if (!ReadInt(doc, "pitch", 0, 100, c.pitch, error)) return false;
    if (!ReadInt(doc, "range", 0, 100, c.range, error)) return false;
    if (!ReadInt(doc, "volume", 0, 200, c.volume, error)) return false;
    if (!ReadInt(doc, "wordGap", 0, 100, c.wordGap, error)) return false;
    if (doc.contains("sampleRate") && !ReadInt(doc, "sampleRate", 8000, 48000, c.sampleRate, error)) return false;
    out = std::move(c);
    return true;
}

}  // namespace platform::speech
