#pragma once
// Packed assets by key ("voices/amy.config", "ui/button.png"): a process-wide registry of named
// byte blobs and of factories that make them on demand, plus an optional folder of files that
// is searched by the same keys. Owns the registered bytes and the factories.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Keys are relative, '/'-separated names. A key that is empty, absolute, contains a backslash
// or a NUL, or has an empty, "." or ".." segment is refused everywhere (logged, nothing
// returned), so no key reaches outside the resources folder. The check is on the text of the
// key; links placed inside the folder by whoever installed it are followed.
//
// Lookup order: a registered blob, then a factory, then <folder>/<key>. A factory runs at the
// first Load of its key and its bytes are kept from then on (a procedural asset is built once);
// registering the key again replaces the blob or factory and forgets the kept bytes. A factory
// that throws is logged and its key loads as nothing (it is tried again at the next Load).
//
// Thread-safe: the speech worker loads voice models while the main thread registers assets.
// A factory runs outside the registry's lock, so it may itself load other resources.
class Resources {
public:
    using Bytes = std::vector<uint8_t>;
    using Factory = std::function<Bytes()>;

    // Both return false (with a logged error) for a refused key.
    static bool Register(std::string_view key, Bytes bytes);
    static bool RegisterText(std::string_view key, std::string_view text);
    static bool RegisterFactory(std::string_view key, Factory factory);
    // A key that reads a file outside the resources folder (a downloaded model) at every Load;
    // the bytes are not kept, so a large file costs memory only while its reader holds them.
    // Loads as nothing, with a logged error, while the file cannot be read.
    static bool RegisterFile(std::string_view key, const std::filesystem::path& file);
    // The file a key registered with RegisterFile reads; nullopt for any other key.
    static std::optional<std::filesystem::path> FilePath(std::string_view key);

    static std::optional<Bytes> Load(std::string_view key);
    static std::optional<std::string> LoadText(std::string_view key);
    static bool Exists(std::string_view key);

    // The folder searched after the registry; an empty path searches none.
    static void SetFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();

    // Forgets every blob, factory and kept factory result, and the folder.
    static void Clear();

    static bool IsValidKey(std::string_view key);
};

}  // namespace engine
