#pragma once
// Why a script stopped: the line it stopped at (number and text) and what was there instead of
// what the line expected. Parse errors and failed commands are reported the same way.
#include <string>

namespace app::automation {

struct ScriptFailure {
    int line = 0;
    std::string source;
    std::string message;

    // "line 7: expect-text **/label ^Bye$\n  found: text is \"Hello\"" (no trailing line break).
    std::string Describe() const {
        return "line " + std::to_string(line) + ": " + source + "\n  found: " + message;
    }
};

}  // namespace app::automation
