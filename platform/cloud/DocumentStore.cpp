/*
 * Keeps the pointer to the current document store and checks ids before they are used as path
 * segments.
 */
#include "platform/cloud/DocumentStore.h"

namespace platform::cloud {

namespace {
DocumentStore* current = nullptr;
}  // namespace

DocumentStore* DocumentStore::Current() { return current; }
void DocumentStore::SetCurrent(DocumentStore* store) { current = store; }

bool DocumentStore::ValidId(const std::string& id) {
    // The length counts bytes, not characters.
    if (id.empty() || id == "." || id == ".." || id.size() > 1500) return false;
    for (char c : id)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace platform::cloud
