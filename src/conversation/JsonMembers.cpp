/*
 * Maps single JSON members onto record fields. Text and Int32 both look the member up through
 * Find, and write `out` only on a successful read, so the caller's default survives a missing
 * member, a null and an error alike.
 */
#include "src/conversation/JsonMembers.h"

#include <cmath>
#include <limits>

namespace Scripts::NPC {

const nlohmann::json* JsonMembers::Find(const nlohmann::json& object, const char* member) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

engine::Result<void> JsonMembers::Text(const nlohmann::json& object, const char* member, std::optional<std::string>& out) {
    const nlohmann::json* value = Find(object, member);
    if (!value) return engine::Ok();
    if (value->is_string()) {
        out = value->get<std::string>();
        return engine::Ok();
    }
    if (value->is_number() || value->is_boolean()) {
        // The JSON spelling becomes the text: 12 gives "12" and true gives "true".
        out = value->dump();
        return engine::Ok();
    }
    return engine::Fail(engine::ErrorKind::Invalid, std::string("\"") + member + "\" is not a text");
}

engine::Result<void> JsonMembers::Int32(const nlohmann::json& object, const char* member, std::int32_t& out) {
    const nlohmann::json* value = Find(object, member);
    if (!value) return engine::Ok();
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (value->is_number_integer()) {
        if (value->is_number_unsigned()) {
            const auto v = value->get<std::uint64_t>();
            // Compared as unsigned before the cast, so 4294967295 is refused instead of wrapping
            // to -1.
            if (v <= static_cast<std::uint64_t>(hi)) {
                out = static_cast<std::int32_t>(v);
                return engine::Ok();
            }
        } else {
            const auto v = value->get<std::int64_t>();
            if (v >= lo && v <= hi) {
                out = static_cast<std::int32_t>(v);
                return engine::Ok();
            }
        }
    } else if (value->is_number_float()) {
        const double v = value->get<double>();
        // 3.0 is taken as 3, while 3.5 fails the trunc test. The range is tested before the cast
        // because converting an out-of-range double is undefined.
        if (std::isfinite(v) && v == std::trunc(v) && v >= lo && v <= hi) {
            out = static_cast<std::int32_t>(v);
            return engine::Ok();
        }
    }
    return engine::Fail(engine::ErrorKind::Invalid, std::string("\"") + member + "\" is not a 32-bit integer");
}

}  // namespace Scripts::NPC
