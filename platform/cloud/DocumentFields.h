#pragma once
// The fields of one cloud document as the game reads and writes them: a name and a typed value
// (null, true/false, a 64-bit integer, a number or a text). Kept in name order.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace platform::cloud {

using FieldValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
using DocumentFields = std::map<std::string, FieldValue>;

}  // namespace platform::cloud
