#pragma once
// The hub's cache layout on disk, as the hub's own clients write it:
//   <cache>/models--{owner}--{name}/blobs/<etag>            the file's bytes
//   <cache>/models--{owner}--{name}/snapshots/<commit>/<path> a relative symlink to the blob
//   <cache>/models--{owner}--{name}/refs/<revision>          the commit the revision was at
//   <cache>/.locks/models--{owner}--{name}/<etag>.lock       held while the blob is written
// Names that reach the disk are checked first, so no repository, file or revision can point
// outside the cache.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "platform/models/FileRef.h"

namespace platform::models {

struct CachedFile {
    std::string path;     // inside the repository
    std::uint64_t size = 0;
};
struct CachedRepo {
    std::string repo;                    // "owner/name"
    std::vector<std::string> revisions;  // refs/ names
    std::vector<CachedFile> files;       // of every snapshot, each path once (newest wins)
    std::uint64_t bytes = 0;             // the blobs on disk, partial ones included
};

class HubCache {
public:
    explicit HubCache(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    // Why a repository name, file path or revision cannot be used; empty when it can.
    static std::string CheckRepo(const std::string& repo);
    static std::string CheckFile(const std::string& file);
    static std::string CheckRevision(const std::string& revision);
    static bool IsCommitHash(const std::string& revision);

    std::filesystem::path RepoFolder(const std::string& repo) const;
    std::filesystem::path Blob(const std::string& repo, const std::string& etag) const;
    std::filesystem::path Snapshot(const std::string& repo, const std::string& commit, const std::string& file) const;
    std::filesystem::path Lock(const std::string& repo, const std::string& etag) const;

    // The commit a revision was last seen at (the revision itself when it is a commit hash).
    std::optional<std::string> Commit(const std::string& repo, const std::string& revision) const;
    // The snapshot path of a complete cached file; nullopt when it or its blob is missing.
    std::optional<std::filesystem::path> Find(const FileRef& ref) const;
    // Files of the snapshot a revision points at, sorted.
    std::vector<std::string> SnapshotFiles(const std::string& repo, const std::string& revision) const;

    // Points snapshots/<commit>/<file> at the blob (a relative symlink, a copy where the file
    // system has none) and records refs/<revision> when the revision is not the commit itself.
    engine::Result<std::filesystem::path> Link(const FileRef& ref, const std::string& commit,
                                               const std::string& etag) const;

    // Every model repository in the cache, sorted by name.
    std::vector<CachedRepo> List() const;

private:
    std::filesystem::path root_;
};

}  // namespace platform::models
