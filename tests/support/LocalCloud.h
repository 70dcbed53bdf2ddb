#pragma once
// The device's own cloud for tests that need a signed-in player's record and backup: the local
// document and file stores under a folder, and a signed-in account with a fixed user id, made
// the running program's while the object lives.
#include <filesystem>
#include <string>

#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/DocumentStore.h"
#include "platform/cloud/FileStore.h"
#include "platform/cloud/IdTokenSource.h"
#include "platform/cloud/LocalDocumentStore.h"
#include "platform/cloud/LocalFileStore.h"

namespace testing_support {

class LocalCloud : public platform::cloud::IdTokenSource {
public:
    explicit LocalCloud(const std::filesystem::path& folder, std::string userId = "player-1")
        : user(std::move(userId)), documents(folder, platform::cloud::CloudSettings{}), files(folder) {
        platform::cloud::IdTokenSource::SetCurrent(this);
        platform::cloud::DocumentStore::SetCurrent(&documents);
        platform::cloud::FileStore::SetCurrent(&files);
    }
    ~LocalCloud() override {
        platform::cloud::FileStore::SetCurrent(nullptr);
        platform::cloud::DocumentStore::SetCurrent(nullptr);
        platform::cloud::IdTokenSource::SetCurrent(nullptr);
    }
    LocalCloud(const LocalCloud&) = delete;
    LocalCloud& operator=(const LocalCloud&) = delete;

    std::string UserId() const override { return user; }
    engine::Task<std::string> IdToken(bool) override { return engine::FromResult(std::string("local-token")); }

    std::string user;
    platform::cloud::LocalDocumentStore documents;
    platform::cloud::LocalFileStore files;
};

}  // namespace testing_support
