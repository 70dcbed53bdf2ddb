#pragma once
// The game's configuration: the JSON file of deployment settings, one object per feature, read
// once at start-up and handed out section by section. It owns the parsed file and remembers which
// members the features read, so that after start-up it can name what no feature knows.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ConfigSection.h"

#include "engine/core/Result.h"

namespace engine {

struct ConfigDocument;

class Config {
public:
    // No file: every section is empty, so settings come from the environment or their defaults.
    Config();

    // The file must be a JSON object whose members are objects (the sections). A file that is
    // missing or cannot be read (NotFound, Io), or is not valid JSON or not made of sections
    // (Invalid) is an error that says why in one line (with the line and column of a JSON mistake).
    static Result<Config> Load(const std::filesystem::path& file);
    // The same from text; `source` names it in the error.
    static Result<Config> Parse(std::string_view text, std::string_view source = "the configuration");

    // The feature's section; an empty one when the file has none.
    ConfigSection Section(std::string_view name) const;

    // Once every feature has read its section: "section" for each section and "section.member"
    // for each member that no feature read, in file order.
    std::vector<std::string> Unknown() const;
    // True when the file itself holds a key and users other than its owner may read it.
    bool KeysReadableByOthers() const;
    // Logs one warning for each Unknown() entry and one for KeysReadableByOthers (naming the
    // members, never their values).
    void Report() const;

    const std::filesystem::path& file() const;

private:
    std::shared_ptr<ConfigDocument> document_;
};

}  // namespace engine
