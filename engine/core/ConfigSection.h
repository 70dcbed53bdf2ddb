#pragma once
// One feature's section of the configuration file (a JSON object named after the feature, such as
// "voice" or "openai"), with environment variables overriding its members. A feature reads its
// settings from it once at start-up; each member it reads counts as known to the game, so the
// configuration can warn about the members nobody reads (a typing mistake in the file).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct ConfigDocument;

class ConfigSection {
public:
    // A section of no file: every member reads from its environment variable or its default.
    ConfigSection();

    // The file had this section.
    bool Present() const;
    const std::string& name() const { return name_; }

    // Each getter gives, in order: the environment variable when it is set and not empty, the
    // member of the file when it has the right type, the default. A member or variable of the
    // wrong type (a text where a number belongs, 1.5 for an integer) logs one warning naming it
    // and is passed over. Read every member your feature knows on every call, even when an
    // earlier one turns the feature off: a member that is never read is reported as unknown.
    std::string String(std::string_view member, std::string_view envVar = {}, std::string def = {}) const;
    std::int64_t Integer(std::string_view member, std::string_view envVar = {}, std::int64_t def = 0) const;
    double Number(std::string_view member, std::string_view envVar = {}, double def = 0) const;
    // true/false in the file; 1, true, yes, on and 0, false, no, off (any case) in the environment.
    bool Bool(std::string_view member, std::string_view envVar = {}, bool def = false) const;
    // A key, token or password: read like String, and the value is then masked in every log line.
    // A key held in the file (rather than in the environment) makes the game warn when others can
    // read the file.
    std::string Secret(std::string_view member, std::string_view envVar = {}) const;

private:
    friend class Config;
    ConfigSection(std::shared_ptr<ConfigDocument> document, std::string name);

    // The member's JSON value, or null when the file has no such member; marks it read.
    const nlohmann::json* Find(std::string_view member) const;
    std::string Where(std::string_view member) const;

    std::shared_ptr<ConfigDocument> document_;
    std::string name_;
};

}  // namespace engine
