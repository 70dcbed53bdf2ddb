/*
 * Reads typed settings from one section of the shared document, with an environment variable
 * taking precedence over the file and the caller's default coming last. Each getter first calls
 * Find, which records the member as known, then tries the variable, then checks the JSON value's
 * type. A value of the wrong type is logged by its place, not its content, and the next source is
 * tried. Secret has no default and also registers what it finds with the logger.
 */
#include "engine/core/ConfigSection.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/core/ConfigDocument.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The variable's value when it is set and not empty.
std::optional<std::string> Environment(std::string_view envVar) {
    if (envVar.empty()) return std::nullopt;
    // getenv needs a terminated string, which a string_view does not promise.
    const char* value = std::getenv(std::string(envVar).c_str());
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

void WrongType(std::string_view where, std::string_view wanted) {
    LogWarning("config: " + std::string(where) + " is not " + std::string(wanted) + "; it is passed over");
}

std::optional<std::int64_t> IntegerFromText(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so the whole text must be consumed:
    // "12px" stops at 'p' and is refused, and so is "3.0", although the file may hold 3.0 for an
    // integer.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> NumberFromText(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan", which are no use as settings.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> BoolFromText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
    if (text == "0" || text == "false" || text == "no" || text == "off") return false;
    return std::nullopt;
}

// An integral JSON number that fits: 3, 3.0 and 3e0 alike, as a hand-written file may have it.
std::optional<std::int64_t> IntegerFromJson(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        // The library counts unsigned values as integers too. 9223372036854775808 is one above the
        // largest int64 and would turn negative in the conversion below.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 itself is out of range; every double below it converts exactly.
        if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

}  // namespace

// An empty document of its own lets a default section run the same getters, with no null check.
ConfigSection::ConfigSection() : document_(std::make_shared<ConfigDocument>()) {}

ConfigSection::ConfigSection(std::shared_ptr<ConfigDocument> document, std::string name)
    : document_(std::move(document)), name_(std::move(name)) {}

bool ConfigSection::Present() const { return document_->root.contains(name_); }

std::string ConfigSection::Where(std::string_view member) const {
    std::string where = name_.empty() ? std::string(member) : name_ + "." + std::string(member);
    if (!document_->file.empty()) where += " in " + document_->file.string();
    return where;
}

const nlohmann::json* ConfigSection::Find(std::string_view member) const {
    {
        // The lock covers the record of reads, which sections of one document share. The JSON is
        // read without it because it does not change once Parse has returned.
        std::lock_guard lock(document_->mutex);
        document_->read[name_].emplace(member);
    }
    const auto section = document_->root.find(name_);
    if (section == document_->root.end() || !section->is_object()) return nullptr;
    const auto value = section->find(std::string(member));
    if (value == section->end()) return nullptr;
    // Points into the document, which this section keeps alive.
    return &*value;
}

std::string ConfigSection::String(std::string_view member, std::string_view envVar, std::string def) const {
    // Looked up even when the variable will decide: Find marks the member as read, and returning
    // before it would make Config::Unknown report a valid member.
    const nlohmann::json* value = Find(member);
    if (auto env = Environment(envVar)) return *env;
    if (!value) return def;
    // Numbers and booleans are not converted to text; they give the default.
    if (!value->is_string()) {
        WrongType(Where(member), "a text");
        return def;
    }
    return value->get<std::string>();
}

std::int64_t ConfigSection::Integer(std::string_view member, std::string_view envVar, std::int64_t def) const {
    const nlohmann::json* value = Find(member);
    if (auto env = Environment(envVar)) {
        if (auto parsed = IntegerFromText(*env)) return *parsed;
        // A bad variable does not end the search: with "ten" in the variable and 5 in the file,
        // the result is 5.
        WrongType(std::string(envVar), "a whole number");
    }
    if (!value) return def;
    if (auto parsed = IntegerFromJson(*value)) return *parsed;
    WrongType(Where(member), "a whole number");
    return def;
}

double ConfigSection::Number(std::string_view member, std::string_view envVar, double def) const {
    const nlohmann::json* value = Find(member);
    if (auto env = Environment(envVar)) {
        if (auto parsed = NumberFromText(*env)) return *parsed;
        WrongType(std::string(envVar), "a number");
    }
    if (!value) return def;
    // Accepts whole numbers as well, so 3 in the file reads as 3.0.
    if (!value->is_number()) {
        WrongType(Where(member), "a number");
        return def;
    }
    return value->get<double>();
}

bool ConfigSection::Bool(std::string_view member, std::string_view envVar, bool def) const {
    const nlohmann::json* value = Find(member);
    if (auto env = Environment(envVar)) {
        if (auto parsed = BoolFromText(*env)) return *parsed;
        WrongType(std::string(envVar), "true or false");
    }
    if (!value) return def;
    if (!value->is_boolean()) {
        WrongType(Where(member), "true or false");
        return def;
    }
    return value->get<bool>();
}

std::string ConfigSection::Secret(std::string_view member, std::string_view envVar) const {
    const nlohmann::json* value = Find(member);
    std::string secret;
    if (auto env = Environment(envVar)) {
        secret = *env;
    } else if (value && value->is_string()) {
        secret = value->get<std::string>();
        if (!secret.empty()) {
            // Config reads this set under the same mutex. Only the member's name is stored, never
            // the key.
            std::lock_guard lock(document_->mutex);
            document_->keysInFile.insert(name_ + "." + std::string(member));
        }
    } else if (value) {
        WrongType(Where(member), "a text");
    }
    // Registered before it is returned, so the logger knows the secret before the caller can log
    // it. An empty result means that no key was found.
    if (!secret.empty()) Logger::RegisterSecret(secret);
    return secret;
}

}  // namespace engine
