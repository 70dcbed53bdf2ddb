#include "app/automation/ScriptPattern.h"

#include <re2/re2.h>

namespace app::automation {
namespace {

// Enough for a pattern of some hundred thousand groups or literals; RE2's default of 8 MB
// refuses patterns far smaller than the scripts a generator may write.
constexpr int64_t kPatternMemory = 256LL << 20;

}  // namespace

ScriptPattern::ScriptPattern(std::string source, std::shared_ptr<const re2::RE2> compiled)
    : source_(std::move(source)), compiled_(std::move(compiled)) {}

engine::Result<ScriptPattern> ScriptPattern::Compile(std::string_view pattern) {
    re2::RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(kPatternMemory);
    // Scripts only ask whether there is a match, so groups need not record what they caught.
    options.set_never_capture(true);
    auto compiled = std::make_shared<const re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
    if (!compiled->ok()) {
        return engine::Fail(engine::ErrorKind::Invalid,
                            "the regular expression '" + std::string(pattern) + "' does not compile: " + compiled->error());
    }
    return ScriptPattern(std::string(pattern), std::move(compiled));
}

bool ScriptPattern::Search(std::string_view text) const {
    if (!compiled_) return false;
    return re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *compiled_);
}

}  // namespace app::automation
