#pragma once
// An exclusive claim on a folder for as long as this object lives, so that two processes never
// work on the same files at once. The claim is an advisory lock on a file in the folder, which the
// kernel drops when the process ends in any way: a crash or kill -9 leaves no lock behind. The
// file also names the process that holds it, for the message of the one that is refused.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
public:
    static constexpr const char* kFileName = "companion-house.lock";

    // Null when the folder is claimed already or the lock file cannot be made; `error` then says
    // which (naming the process that holds the claim when it is known).
    static std::unique_ptr<FolderLock> Acquire(const std::filesystem::path& folder, std::string* error);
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
