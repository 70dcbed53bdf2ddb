#pragma once
// One generated continuation in a completion answer; the first one carries the reply. A missing
// or null text stays absent, so the caller can tell it from an empty one.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Scripts::NPC {

struct Choice {
    std::optional<std::string> text;
    std::int32_t index = 0;
    nlohmann::json logprobs;  // any JSON value, kept untyped
    std::optional<std::string> finish_reason;
};

}  // namespace Scripts::NPC
