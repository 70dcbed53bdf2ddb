/*
 * Maps keys to bytes, factories or files in one process-wide registry and falls back to a folder
 * on disk for keys it does not hold. The registering methods check the key, fill an Entry and hand
 * it to Store, which replaces the old entry under a fresh generation number. Load copies what it
 * needs while holding the mutex, then reads files and runs factories without it. It locks again
 * only to keep a factory's result, and the generation tells it whether the entry is still the one
 * it started from.
 */
#include "engine/resources/Resources.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A registration sets exactly one of the three sources. A factory entry gains bytes as well once
// its result is kept, and Load looks at bytes first, so the factory is not run again.
struct Entry {
    std::optional<Resources::Bytes> bytes;
    Resources::Factory factory;
    std::optional<fs::path> file;  // read at every load, never kept
    // Tells a factory's result apart from a registration made while the factory ran.
    uint64_t generation = 0;
};

struct Registry {
    std::mutex mutex;
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, Entry, std::less<>> entries;
    fs::path folder;
    uint64_t nextGeneration = 1;
};

Registry& State() {
    static Registry registry;
    return registry;
}

// A refused key may hold anything; the log line shows control bytes as \xNN.
std::string Printable(std::string_view key) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : key) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // be taken for control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            text += c;
        } else {
            text += "\\x";
            // One hex digit for each half of the byte: a newline, 0x0a, gives 0 and then a, so it
            // shows as \x0a.
            text += digits[byte >> 4];
            text += digits[byte & 0xf];
        }
    }
    return text;
}

bool CheckKey(std::string_view key, const char* action) {
    if (Resources::IsValidKey(key)) return true;
    LogError(std::string("Resources: refused to ") + action + " the key \"" + Printable(key) +
             "\" (keys are relative names without \"..\", \".\", empty parts or backslashes)");
    return false;
}

std::optional<Resources::Bytes> ReadFile(const fs::path& path) {
    std::error_code ec;
    // A missing file or a folder gives nothing without a log line; callers that expect the file to
    // be there log that themselves.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("Resources: could not open " + path.string());
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    Resources::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal; only bad() marks a real read error, after which the
    // partial bytes are dropped.
    if (in.bad()) {
        LogError("Resources: could not read " + path.string());
        return std::nullopt;
    }
    return bytes;
}

std::optional<Resources::Bytes> RunFactory(std::string_view key, const Resources::Factory& factory) {
    std::optional<Resources::Bytes> made;
    Guarded("Resources: making \"" + std::string(key) + "\"", [&] { made = factory(); });
    return made;
}

bool Store(std::string_view key, Entry entry) {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    // Taken under the lock, so no two registrations share a number.
    entry.generation = r.nextGeneration++;
    // The whole entry is replaced, so a key never mixes an old source with a new one.
    r.entries.insert_or_assign(std::string(key), std::move(entry));
    return true;
}

}  // namespace

bool Resources::IsValidKey(std::string_view key) {
    if (key.empty() || key.front() == '/') return false;
    // A NUL would cut the path short once it is passed to the system as a C string.
    if (key.find('\\') != std::string_view::npos || key.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound includes key.size() so that a trailing slash is caught. For "ui/" the segment "ui"
    // leaves start at 3, the size, and one more round finds an empty segment and refuses it. For
    // "ui" start becomes 3, past the size of 2, and the loop ends.
    while (start <= key.size()) {
        size_t end = key.find('/', start);
        if (end == std::string_view::npos) end = key.size();
        const std::string_view segment = key.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

bool Resources::Register(std::string_view key, Bytes bytes) {
    if (!CheckKey(key, "register")) return false;
    Entry entry;
    entry.bytes = std::move(bytes);
    return Store(key, std::move(entry));
}

bool Resources::RegisterText(std::string_view key, std::string_view text) {
    return Register(key, Bytes(text.begin(), text.end()));
}

bool Resources::RegisterFactory(std::string_view key, Factory factory) {
    if (!CheckKey(key, "register")) return false;
    // Calling an empty std::function throws, so it is refused here, where the mistake is made, and
    // not at some later Load.
    if (!factory) {
        LogError("Resources: refused an empty factory for \"" + std::string(key) + "\"");
        return false;
    }
    Entry entry;
    entry.factory = std::move(factory);
    return Store(key, std::move(entry));
}

bool Resources::RegisterFile(std::string_view key, const std::filesystem::path& file) {
    if (!CheckKey(key, "register")) return false;
    Entry entry;
    entry.file = file;
    return Store(key, std::move(entry));
}

std::optional<std::filesystem::path> Resources::FilePath(std::string_view key) {
    // Uses the bare check, so a refused key is not logged here.
    if (!IsValidKey(key)) return std::nullopt;
    auto& r = State();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(key);
    if (it == r.entries.end()) return std::nullopt;
    return it->second.file;
}

std::optional<Resources::Bytes> Resources::Load(std::string_view key) {
    if (!CheckKey(key, "load")) return std::nullopt;
    auto& r = State();
    Factory factory;
    uint64_t generation = 0;
    fs::path folder;
    std::optional<fs::path> file;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.entries.find(key);
        if (it != r.entries.end()) {
            // The copy is made while the lock is held, so a registration on another thread cannot
            // replace the bytes halfway through.
            if (it->second.bytes) return it->second.bytes;
            file = it->second.file;
            factory = it->second.factory;
            generation = it->second.generation;
        } else {
            // Copied only when the key has no entry, so a registered key whose file or factory
            // fails does not fall through to the folder.
            folder = r.folder;
        }
    }
    if (file) {
        auto bytes = ReadFile(*file);
        if (!bytes) LogError("Resources: \"" + std::string(key) + "\" names " + file->string() + ", which cannot be read");
        return bytes;
    }
    if (factory) {
        auto bytes = RunFactory(key, factory);
        if (!bytes) return std::nullopt;
        std::lock_guard lock(r.mutex);
        // Looked up afresh, because the entry may have been replaced or cleared while the factory
        // ran unlocked.
        auto it = r.entries.find(key);
        // If the entry had generation 5 and the key was registered again meanwhile as 6, this
        // caller still gets its bytes but they are not kept. Two threads may run the same factory
        // at once; the first result stored stays.
        if (it != r.entries.end() && it->second.generation == generation && !it->second.bytes)
            it->second.bytes = *bytes;
        return bytes;
    }
    if (folder.empty()) return std::nullopt;
    return ReadFile(folder / fs::path(key));
}

std::optional<std::string> Resources::LoadText(std::string_view key) {
    auto bytes = Load(key);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Resources::Exists(std::string_view key) {
    if (!CheckKey(key, "look up")) return false;
    auto& r = State();
    fs::path folder;
    std::error_code ec;
    {
        std::lock_guard lock(r.mutex);
        // A blob or factory counts as existing without being run, so a Load may still return
        // nothing if the factory fails. A registered file is looked for on disk.
        if (auto it = r.entries.find(key); it != r.entries.end())
            return !it->second.file || fs::is_regular_file(*it->second.file, ec);
        folder = r.folder;
    }
    return !folder.empty() && fs::is_regular_file(folder / fs::path(key), ec);
}

void Resources::SetFolder(const std::filesystem::path& folder) {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    r.folder = folder;
}

std::filesystem::path Resources::Folder() {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    return r.folder;
}

// The generation counter is not reset: a factory still running from before the clear could
// otherwise match the number of a new entry under its key and store old bytes there.
void Resources::Clear() {
    auto& r = State();
    std::lock_guard lock(r.mutex);
    r.entries.clear();
    r.folder.clear();
}

}  // namespace engine
