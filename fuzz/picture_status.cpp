// Feeds arbitrary text to the reader of a picture's status answer: no crash, no leak, a refusal
// always says why, and nothing refused by the outside-JSON guard is taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/OutsideJson.h"
#include "src/conversation/AzureResultImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto status = Scripts::NPC::AzureResultImage::Parse(text);
    if (!status && status.error().text.empty()) std::abort();
    if (status && !engine::OutsideJson::Refusal(text).empty()) std::abort();
    return 0;
}
