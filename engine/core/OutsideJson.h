#pragma once
// Parses JSON that comes from outside the game (a service's answer, a cloud record, a file another
// program could have written) so that no text can exhaust the stack or smuggle a second document:
// the text is scanned once, without recursion, before any tree is built, and refused when it holds
// a NUL byte or nests deeper than kMaxDepth. Everything the game reads from outside goes through
// here; what is left (a tree at most kMaxDepth deep) is safe to copy, compare and print.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace engine {

class OutsideJson {
public:
    // Deeper than any answer the game reads, far shallower than what a copy or a print of the
    // tree can recurse through on any thread's stack.
    static constexpr int kMaxDepth = 512;

    // Why the text cannot be parsed safely ("holds a NUL byte", "nests deeper than 512 levels"),
    // or empty; a reason reads after a subject ("the answer " + reason). Whether the text is JSON
    // at all is the parser's question.
    static std::string Refusal(std::string_view text);
    // The parsed value, or an Invalid error when the text is refused, is not one JSON document,
    // or has anything but white space after it; its text is one reason in the same form
    // ("is not JSON").
    static Result<nlohmann::json> Parse(std::string_view text);
};

}  // namespace engine
