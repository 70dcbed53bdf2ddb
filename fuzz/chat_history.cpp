// Feeds arbitrary text to the stored chat history reader: no crash, no leak, and every history
// taken writes a text that reads back to the very same history.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/OutsideJson.h"
#include "src/conversation/ChatHistoryJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto history = Varnel::ChatHistoryJson::Read(text);
    if (!history) {
        if (history.error().text.empty()) std::abort();
        return 0;
    }
    if (!engine::OutsideJson::Refusal(text).empty()) std::abort();
    const std::string written = Varnel::ChatHistoryJson::Write(*history);
    const auto again = Varnel::ChatHistoryJson::Read(written);
    if (!again || Varnel::ChatHistoryJson::Write(*again) != written) {
        std::fprintf(stderr, "a history taken did not read back:\n%s\n", written.c_str());
        std::abort();
    }
    return 0;
}
