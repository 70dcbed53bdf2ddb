// Feeds arbitrary text to the save document reader. Whatever the text, reading must neither crash
// nor leak, and any record it accepts must write a document that reads back to the very same
// text: the writer's output is a fixed point of read-then-write. The reader's own JSON syntax
// must also take exactly what a strict parser (nlohmann::json) takes within the outside-JSON
// depth bound, tried where the reader keeps nothing of the value: as an unknown member.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/OutsideJson.h"
#include "src/data/UserDataJson.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Rejected inputs log one error each; printing millions of them only slows the search.
    engine::Logger::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Scripts::Data::UserDataJson;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') == std::string_view::npos) {
        const std::string wrapped = "{\"unknown\":" + std::string(text) + "}";
        bool strict = false;
        bool comparable = true;
        try {
            const nlohmann::json tree = nlohmann::json::parse(wrapped);
            // The reader passes over unknown values up to the outside-JSON depth bound only.
            strict = engine::OutsideJson::Refusal(text).empty();
            // Text that closes the object early can add members the reader does read.
            comparable = tree.size() == 1;
        } catch (const nlohmann::json::out_of_range&) {
            comparable = false;  // a number beyond the double range, which the save reader takes
        } catch (const nlohmann::json::exception&) {
        }
        if (comparable && UserDataJson::Read(wrapped).ok() != strict) {
            std::fprintf(stderr, "the reader and a strict parser disagree on:\n%s\n", wrapped.c_str());
            std::abort();
        }
    }

    const auto read = UserDataJson::Read(text);
    if (!read && read.error().text.empty()) std::abort();  // a refusal always says why
    const std::optional<Scripts::Data::UserData> record = read.ValueOr(std::nullopt);
    std::ostringstream normalized;
    if (UserDataJson::Normalize(text, normalized).ok() != record.has_value() ||
        (record && normalized.str() != UserDataJson::Write(*record))) {
        std::fprintf(stderr, "normalize differs from read then write\n");
        std::abort();
    }
    if (!record) return 0;
    const std::string written = UserDataJson::Write(*record);
    const auto reread = UserDataJson::Read(written).ValueOr(std::nullopt);
    if (!reread) {
        std::fprintf(stderr, "a written document did not read back:\n%s\n", written.c_str());
        std::abort();
    }
    if (UserDataJson::Write(*reread) != written) {
        std::fprintf(stderr, "a written document changed on its second write:\n%s\n", written.c_str());
        std::abort();
    }
    return 0;
}
