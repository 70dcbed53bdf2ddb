#pragma once
// The cloud's file storage as the game uses it: files of raw bytes at slash-separated paths,
// uploaded whole (replacing an earlier file), downloaded up to a size the caller allows, and
// deleted. Two implementations: Cloud Storage for Firebase over its REST API, and the files of
// this device when no project is configured. Every task completes on the main thread.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/Task.h"

namespace platform::cloud {

class FileStore {
public:
    virtual ~FileStore() = default;

    virtual engine::Task<engine::Unit> Upload(const std::string& path, std::string bytes) = 0;
    // The file's bytes, or none when there is no such file (the store said so: for the cloud, a
    // 404). Fails for every other outcome (no answer, another status, a file larger than
    // `maxBytes`), so that a caller never takes a failed read for a missing file.
    virtual engine::Task<std::optional<std::string>> Download(const std::string& path, std::size_t maxBytes) = 0;
    // Fails for a missing file.
    virtual engine::Task<engine::Unit> Delete(const std::string& path) = 0;

    // Segments of letters, digits and "-._~@" (none "." or ".."), separated by single slashes.
    static bool ValidPath(const std::string& path);

    // The store the running program keeps its backups in; none in a scene built without one.
    static FileStore* Current();
    static void SetCurrent(FileStore* store);
};

}  // namespace platform::cloud
