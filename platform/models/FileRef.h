#pragma once
// One file of a model repository on the hub, and how far its download has come.
#include <cstdint>
#include <string>

namespace platform::models {

struct FileRef {
    std::string repo;               // "owner/name"
    std::string file;               // path inside the repository, "/"-separated
    std::string revision = "main";  // a branch, a tag or a commit hash

    // "owner/name/path" (and "@revision" when not main), for messages and progress lines.
    std::string Describe() const;
    bool operator==(const FileRef&) const = default;
};

struct Progress {
    std::uint64_t done = 0;   // bytes of the file on disk, a resumed part included
    std::uint64_t total = 0;  // the file's published size; 0 while unknown
    double bytesPerSecond = 0;
};

}  // namespace platform::models
