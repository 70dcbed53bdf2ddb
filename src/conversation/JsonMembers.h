#pragma once
// Reads the members of the services' answers into record fields the way the game's records map
// JSON: by member name, null or missing leaves the default, a number or true/false read into a
// text becomes its text, and anything else of the wrong type is an error naming the member.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace Scripts::NPC {

class JsonMembers {
public:
    // An Invalid error naming the member when it is there with a type that cannot be read.
    static engine::Result<void> Text(const nlohmann::json& object, const char* member, std::optional<std::string>& out);
    // Integers within 32 bits, and numbers with no fraction that fit.
    static engine::Result<void> Int32(const nlohmann::json& object, const char* member, std::int32_t& out);
    // The member when it is there and not null.
    static const nlohmann::json* Find(const nlohmann::json& object, const char* member);
};

}  // namespace Scripts::NPC
