// Feeds arbitrary text to the save document reader. Whatever the text, reading must neither crash
// nor leak, and any record it accepts must write a document that reads back to the very same
// text: the writer's output is a fixed point of read-then-write.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "src/data/UserDataJson.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Rejected inputs log one error each; printing millions of them only slows the search.
    engine::Logger::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Scripts::Data::UserDataJson;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = UserDataJson::Read(text);
    if (!record) return 0;
    const std::string written = UserDataJson::Write(*record);
    const auto reread = UserDataJson::Read(written);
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
