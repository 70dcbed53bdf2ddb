#pragma once
// The one downloader for every model the game uses (language, voice, speech recognition). It
// keeps files in the hub's own cache layout (blobs/, snapshots/<commit>/, refs/<revision>), so
// what another hub client fetched is reused and the other way round. Each call makes its own
// connection: one ModelHub may serve several worker threads at once.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "platform/models/FileRef.h"
#include "platform/models/HubSettings.h"

namespace platform::models {

class ModelHub {
public:
    // Returning false from the callback cancels the download.
    using ProgressCallback = std::function<bool(const Progress&)>;

    explicit ModelHub(HubSettings settings);

    const HubSettings& settings() const { return settings_; }

    // The snapshot path of a complete cached file (no network); nullopt when not cached.
    std::optional<std::filesystem::path> Cached(const FileRef& ref) const;

    // Blocking download into the cache, resuming a partial blob, checked against the hub's
    // published size and (for large files) sha256. `progress` runs on the calling thread;
    // returning false cancels (ErrorKind::Cancelled, the partial blob kept for a later resume).
    // Offline, or when the hub cannot be reached: the cached file, or ErrorKind::Unavailable.
    engine::Result<std::filesystem::path> Fetch(const FileRef& ref, const ProgressCallback& progress = {});

    // File names of a repository at a revision (from the cached snapshot when offline).
    engine::Result<std::vector<std::string>> ListFiles(const std::string& repo, const std::string& revision = "main");

private:
    HubSettings settings_;
};

}  // namespace platform::models
