// Feeds arbitrary text to the completion answer reader. Whatever the text, reading must neither
// crash nor leak, and a text it takes is one the outside-JSON guard takes: at most 512 levels
// deep, no NUL byte, one document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/OutsideJson.h"
#include "src/conversation/TextResult.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = Scripts::NPC::TextResult::Parse(text);
    if (!result && result.error().text.empty()) std::abort();  // a refusal always says why
    if (result && !engine::OutsideJson::Refusal(text).empty()) std::abort();
    if (result && result->choices)
        for (const auto& choice : *result->choices) (void)choice.logprobs.dump();  // a kept tree prints
    return 0;
}
