/*
 * Keeps the pointer to the current file store and checks storage paths segment by segment.
 */
#include "platform/cloud/FileStore.h"

#include <string_view>

namespace platform::cloud {

namespace {
FileStore* current = nullptr;
}  // namespace

FileStore* FileStore::Current() { return current; }
void FileStore::SetCurrent(FileStore* store) { current = store; }

bool FileStore::ValidPath(const std::string& path) {
    if (path.empty() || path.size() > 1024) return false;
    std::string_view rest = path;
    while (true) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // Also catches leading, trailing and doubled slashes: "a//b" leaves "/b" after the first
        // round, whose first segment is empty.
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                               c == '.' || c == '_' || c == '~' || c == '@';
            if (!plain) return false;
        }
        // No slash left means the segment just checked was the last.
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

}  // namespace platform::cloud
