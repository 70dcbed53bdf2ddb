/*
 * Holds the process-wide gallery pointer, without owning it, and the name check.
 */
#include "platform/device/Gallery.h"

namespace platform::device {

namespace {
Gallery* current = nullptr;
}

bool Gallery::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the searched set.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

Gallery* Gallery::Current() { return current; }

void Gallery::SetCurrent(Gallery* gallery) { current = gallery; }

}  // namespace platform::device
