#pragma once
// A script's REGEX, compiled once when the script is read and searched for anywhere in a text.
// RE2 does the matching: its time grows with the text and the pattern and it never recurses, so a
// huge pattern or a settings entry of megabytes cannot overflow the stack. Copies share the
// compiled form. ScriptParser.h says where the syntax differs from ECMAScript.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace re2 {
class RE2;
}

namespace app::automation {

class ScriptPattern {
public:
    // No pattern: matches nothing. Compile is the way to a pattern that does.
    ScriptPattern() = default;
    // Refuses (kind Invalid) what RE2 does not accept or what is larger than the memory budget.
    static engine::Result<ScriptPattern> Compile(std::string_view pattern);

    bool Search(std::string_view text) const;
    const std::string& source() const { return source_; }

private:
    ScriptPattern(std::string source, std::shared_ptr<const re2::RE2> compiled);

    std::string source_;
    std::shared_ptr<const re2::RE2> compiled_;
};

}  // namespace app::automation
