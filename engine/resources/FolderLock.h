#pragma once
// An exclusive claim on a folder for as long as this object lives, so that two processes never
// work on the same files at once. The claim is an advisory lock on a file in the folder, which the
// kernel drops when the process ends in any way: a crash or kill -9 leaves no lock behind. The
// file also names the process that holds it, for the message of the one that is refused.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace engine {

class FolderLock {
public:
    static constexpr const char* kFileName = "companion-house.lock";

    // Refused when the folder is claimed already (naming the process that holds the claim when it
    // is known), an Io error when the lock file cannot be made or locked.
    static Result<std::unique_ptr<FolderLock>> Acquire(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::filesystem::path& file() const { return file_; }

private:
    FolderLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}

    int fd_ = -1;
    std::filesystem::path file_;
};

}  // namespace engine
