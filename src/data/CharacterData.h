#pragma once
// One saved character: its identity (name and the description the conversation is built from)
// and its appearance as indices into the appearance catalogue, colours and facial weights.
#include <cstdint>
#include <optional>
#include <string>

namespace Scripts::Data {

struct CharacterData {
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::int32_t skinIndex = 0;
    std::int32_t hairIndex = 0;
    // Colours are six upper-case hex digits RRGGBB without "#"; alpha is not kept.
    std::optional<std::string> hairColorHex;
    std::int32_t bodyIndex = 0;
    std::optional<std::string> eyeColorHex;
    // Weights of the six facial blend shapes.
    float eyeout = 0.0f;
    float eyein = 0.0f;
    float smile = 0.0f;
    float closeeye = 0.0f;
    float brownout = 0.0f;
    float brownin = 0.0f;
    // Pitch factor of the character's voice output.
    float audioPitch = 0.0f;

    bool operator==(const CharacterData&) const = default;
};

}  // namespace Scripts::Data
