#pragma once
// Files in Cloud Storage for Firebase over its REST API (v0), in the project's bucket, sent with
// the signed-in user's ID token. With FIREBASE_STORAGE_EMULATOR_HOST set (host:port) it talks to
// the local emulator over plain HTTP instead.
#include <string>

#include "platform/cloud/FileStore.h"
#include "platform/cloud/CloudCall.h"
#include "platform/cloud/IdTokenSource.h"

namespace platform::cloud {

class StorageFileStore : public FileStore {
public:
    // `serviceRoot` replaces the address of the real service (for a test server).
    StorageFileStore(IdTokenSource& tokens, std::string bucket, std::string emulatorHost = {}, std::string serviceRoot = {});

    engine::Task<engine::Unit> Upload(const std::string& path, std::string bytes) override;
    engine::Task<std::optional<std::string>> Download(const std::string& path, std::size_t maxBytes) override;
    engine::Task<engine::Unit> Delete(const std::string& path) override;

    // The REST address of the file's object (the whole path is one escaped name).
    std::string ObjectUrl(const std::string& path) const;

    // How long one call may take (CloudCall::kTimeoutSeconds unless set); at least a second.
    void SetTimeout(int seconds) { timeout_ = seconds < 1 ? 1 : seconds; }

private:
    IdTokenSource& tokens_;
    int timeout_ = CloudCall::kTimeoutSeconds;
    std::string objects_;
};

}  // namespace platform::cloud
