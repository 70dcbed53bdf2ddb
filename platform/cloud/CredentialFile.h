#pragma once
// The signed-in user kept across restarts: one JSON file that only its owner can read or write
// (mode 0600, in a folder of mode 0700), replaced whole on every write so a crash leaves the old
// or the new file and never half of one. It holds the refresh token; nothing of it is logged.
#include <filesystem>
#include <optional>

#include "engine/core/Result.h"
#include "platform/cloud/AuthUser.h"

namespace platform::cloud {

class CredentialFile {
public:
    explicit CredentialFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }
    // No file: NotFound. A file that does not read as a user: Invalid (it is left for a look).
    engine::Result<AuthUser> Read() const;
    // The ID token is not written: it lasts an hour and is fetched again from the refresh token.
    engine::Result<void> Write(const AuthUser& user) const;
    engine::Result<void> Remove() const;

private:
    std::filesystem::path path_;
};

}  // namespace platform::cloud
