#pragma once
// Reads an automation script into commands before anything runs, so a typo on the last line
// fails at once instead of after a minute of play. One command a line; blank lines and lines
// whose first non-blank character is '#' are skipped. Words are separated by blanks; a word may
// be written in double quotes (with \" and \\ inside) when it holds blanks, e.g. an object name.
// TEXT, REGEX and hook arguments are the rest of the line, taken as written (only the type
// command keeps trailing blanks).
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app/automation/ScriptCommand.h"
#include "app/automation/ScriptFailure.h"

namespace app::automation {

class ScriptParser {
public:
    struct Result {
        std::vector<ScriptCommand> commands;
        // Set when a line could not be read; commands is then empty.
        std::optional<ScriptFailure> error;
    };

    static Result Parse(std::string_view script);
    // Reads and parses a file; an unreadable file is reported as an error on line 0.
    static Result Load(const std::filesystem::path& file);
};

}  // namespace app::automation
