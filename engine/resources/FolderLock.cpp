#include "engine/resources/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// The holder's line in the lock file ("pid 1234"), or empty when it cannot be read.
std::string Holder(int fd) {
    char buffer[64] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    std::string text(buffer, static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char c : text)
        if (c < '0' || c > '9') return {};  // not what we write: say nothing rather than nonsense
    return text;
}

}  // namespace

Result<std::unique_ptr<FolderLock>> FolderLock::Acquire(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(ErrorKind::Io, "the lock file " + file.string() + " cannot be made: " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        Error error;
        if (why == EWOULDBLOCK) {
            const std::string pid = Holder(fd);
            error = Fail(ErrorKind::Refused, "it is in use by another running companion-house" +
                                                 (pid.empty() ? std::string() : " (process " + pid + ")"));
        } else {
            error = Fail(ErrorKind::Io, "the lock file " + file.string() + " cannot be locked: " + std::strerror(why));
        }
        ::close(fd);
        return error;
    }
    // Ours now: whatever an earlier holder wrote (one that was killed) is replaced.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The claim holds without the note; only the refusal message of another process is poorer.
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd, file));
}

FolderLock::~FolderLock() {
    // The file stays: removing it would let a third process lock a new file while a second one
    // still waits on the old one.
    ::close(fd_);
}

}  // namespace engine
