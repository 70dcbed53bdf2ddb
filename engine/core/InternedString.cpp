#include "engine/core/InternedString.h"

#include <mutex>
#include <unordered_set>

namespace engine {
namespace {
struct Table {
    std::mutex mutex;
    std::unordered_set<std::string> texts;  // nodes: element addresses never move
};

Table& Texts() {
    static Table* table = new Table();  // never destroyed: objects may outlive static teardown
    return *table;
}

const std::string* Intern(std::string_view text) {
    Table& t = Texts();
    std::lock_guard lock(t.mutex);
    return &*t.texts.emplace(text).first;
}
}  // namespace

InternedString::InternedString() {
    static const std::string* const empty = Intern({});
    text_ = empty;
}

InternedString::InternedString(std::string_view text) : text_(Intern(text)) {}

}  // namespace engine
