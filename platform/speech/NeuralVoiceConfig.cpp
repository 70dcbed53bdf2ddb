/*
 * Turns a voice's JSON configuration into a checked NeuralVoiceConfig, and turns phoneme text into
 * the id sequence the model reads. Parse goes through the document section by section and returns
 * the first failure as text, so a caller gets either a complete configuration or a reason. ReadMap
 * runs last and makes sure the start, end and pad marks exist. Ids depends on that check, because
 * it looks those three up without testing for them.
 */
#include "platform/speech/NeuralVoiceConfig.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "engine/core/OutsideJson.h"
#include "engine/core/Utf8.h"

namespace platform::speech {
namespace {

using nlohmann::json;

engine::Error Bad(std::string text) { return engine::Fail(engine::ErrorKind::Invalid, std::move(text)); }

// The object member `name` of `doc`, or null when it is absent; a member of another type fails.
engine::Result<const json*> Object(const json& doc, const char* name) {
    // There are three outcomes: an error, a null pointer for an absent member, or a pointer into
    // `doc`, which must therefore outlive the result.
    auto it = doc.find(name);
    if (it == doc.end()) return static_cast<const json*>(nullptr);
    if (!it->is_object()) return Bad(std::string("\"") + name + "\" must be an object");
    return &*it;
}

// An absent field leaves `value` at its default, and a refused one does not touch it. Both bounds
// are inclusive.
engine::Result<void> ReadFloat(const json& section, const char* field, float low, float high, float& value) {
    auto it = section.find(field);
    if (it == section.end()) return engine::Ok();
    if (!it->is_number()) return Bad(std::string("\"") + field + "\" must be a number");
    const double v = it->get<double>();
    // The test is negated so that a NaN, which fails both comparisons, would be refused as well.
    if (!(v >= low && v <= high)) return Bad(std::string("\"") + field + "\" is " + std::to_string(v) + ", out of range");
    value = static_cast<float>(v);
    return engine::Ok();
}

// One whole Unicode character of UTF-8, or nothing.
std::optional<char32_t> OneCharacter(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const auto sequence = engine::Utf8::Read(text, 0);
    // The first sequence must cover the whole key: "aɪ" is 3 bytes but its first character takes
    // 1, so it is refused.
    if (!sequence.valid || sequence.length != text.size()) return std::nullopt;
    return sequence.codePoint;
}

engine::Result<void> ReadMap(const json& doc, NeuralVoiceConfig& c) {
    auto it = doc.find("phoneme_id_map");
    if (it == doc.end()) return Bad("\"phoneme_id_map\" is missing, so the model's phonemes are unknown");
    if (!it->is_object() || it->empty()) return Bad("\"phoneme_id_map\" must be an object of phonemes");
    for (const auto& [phoneme, ids] : it->items()) {
        const auto character = OneCharacter(phoneme);
        if (!character) return Bad("\"phoneme_id_map\" has the key \"" + phoneme + "\", which is not one character");
        if (!ids.is_array() || ids.empty()) return Bad("\"phoneme_id_map\" \"" + phoneme + "\" must be a list of ids");
        std::vector<std::int64_t> list;
        for (const auto& id : ids) {
            // The type is tested first because get throws on a value that is not a number.
            if (!id.is_number_integer() || id.get<long long>() < 0)
                return Bad("\"phoneme_id_map\" \"" + phoneme + "\" holds an id that is not a whole number >= 0");
            list.push_back(id.get<std::int64_t>());
        }
        c.phonemeIds[*character] = std::move(list);
    }
    // Ids fetches these marks with at(), which throws on a missing key, so a map without one has
    // to be refused here.
    for (char32_t needed : {NeuralVoiceConfig::kPad, NeuralVoiceConfig::kStart, NeuralVoiceConfig::kEnd}) {
        if (!c.phonemeIds.count(needed))
            return Bad(std::string("\"phoneme_id_map\" lacks \"") + static_cast<char>(needed) + "\"");
    }
    return engine::Ok();
}

}  // namespace

// A plain search with the quotes included: "espeak" matches at any depth, while "espeak_voice"
// does not.
bool NeuralVoiceConfig::LooksNeural(std::string_view text) {
    return text.find("\"phoneme_id_map\"") != std::string_view::npos || text.find("\"espeak\"") != std::string_view::npos ||
           text.find("\"audio\"") != std::string_view::npos;
}

engine::Result<NeuralVoiceConfig> NeuralVoiceConfig::Parse(std::string_view text) {
    const engine::Result<json> parsed = engine::OutsideJson::Parse(text);
    if (!parsed) return Bad(parsed.error().text == "is not JSON" ? "not valid JSON" : parsed.error().text);
    // `doc` and the section pointers taken from it below point into `parsed`, which has to stay
    // alive until the end.
    const json& doc = *parsed;
    if (!doc.is_object()) return Bad("not a JSON object");
    NeuralVoiceConfig c;

    auto audio = Object(doc, "audio");
    if (!audio) return audio.error();
    // `!audio` above meant a wrong type; a null pointer here means no such section, and the
    // default rate stays.
    if (*audio) {
        auto rate = (*audio)->find("sample_rate");
        if (rate != (*audio)->end()) {
            if (!rate->is_number_integer()) return Bad("\"sample_rate\" must be a whole number");
            // Read wide and checked before narrowing: 4294989346 cut to 32 bits would pass as
            // 22050.
            const auto v = rate->get<long long>();
            if (v < 8000 || v > 48000) return Bad("\"sample_rate\" is " + std::to_string(v) + ", outside 8000..48000");
            c.sampleRate = static_cast<int>(v);
        }
    }
    auto espeak = Object(doc, "espeak");
    if (!espeak) return espeak.error();
    if (!*espeak) return Bad("\"espeak\" is missing, so the voice's phonemes are unknown");
    auto voice = (*espeak)->find("voice");
    // The order matters: get<std::string> throws on a value that is not a string.
    if (voice == (*espeak)->end() || !voice->is_string() || voice->get<std::string>().empty())
        return Bad("\"espeak\" needs a \"voice\" text");
    c.espeakVoice = voice->get<std::string>();
    if (c.espeakVoice.find('+') != std::string::npos) return Bad("the espeak \"voice\" may not contain '+'");

    auto inference = Object(doc, "inference");
    if (!inference) return inference.error();
    if (*inference) {
        // The three reads run in this order before the loop looks at them, so the first bad field
        // in the list is the one reported.
        const engine::Result<void> steps[] = {
            ReadFloat(**inference, "noise_scale", 0.0f, 10.0f, c.noiseScale),
            ReadFloat(**inference, "length_scale", 0.05f, 20.0f, c.lengthScale),
            ReadFloat(**inference, "noise_w", 0.0f, 10.0f, c.noiseW),
        };
        for (const auto& step : steps)
            if (!step) return step.error();
    }
    if (auto it = doc.find("num_speakers"); it != doc.end()) {
        if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 100000)
            return Bad("\"num_speakers\" must be a whole number from 1");
        c.speakers = it->get<int>();
    }
    // Unlike the sections above, a map of another type or an entry that is not a whole number is
    // passed over without failing the load.
    if (auto it = doc.find("speaker_id_map"); it != doc.end() && it->is_object()) {
        for (const auto& [name, id] : it->items())
            if (id.is_number_integer()) c.speakerIds[name] = id.get<int>();
    }
    if (auto mapped = ReadMap(doc, c); !mapped) return mapped.error();
    return c;
}

// With the ids "_" 0, "^" 1, "$" 2, " " 3 and "a" 14, the text "a x" gives 1 0 14 0 3 0 2 and one
// skipped, as "x" has no entry. Empty text still gives 1 0 2.
std::vector<std::int64_t> NeuralVoiceConfig::Ids(std::string_view phonemes, std::size_t* skipped) const {
    std::vector<std::int64_t> ids;
    auto append = [&](char32_t c) {
        const auto& list = phonemeIds.at(c);
        ids.insert(ids.end(), list.begin(), list.end());
    };
    std::size_t missing = 0;
    append(kStart);
    append(kPad);
    for (char32_t c : engine::Utf8::Decode(phonemes)) {
        auto it = phonemeIds.find(c);
        if (it == phonemeIds.end()) {
            ++missing;
            // A skipped phoneme adds no pad either, so two pads never follow each other because of
            // it.
            continue;
        }
        // A phoneme with several ids gets one pad after the whole group, none inside it.
        ids.insert(ids.end(), it->second.begin(), it->second.end());
        append(kPad);
    }
    append(kEnd);
    if (skipped) *skipped = missing;
    return ids;
}

}  // namespace platform::speech
