#pragma once
// Documents in Cloud Firestore over its REST API (v1), in the project's default database, sent
// with the signed-in user's ID token. With FIRESTORE_EMULATOR_HOST set (host:port) it talks to the
// local emulator over plain HTTP instead.
#include <string>

#include "platform/cloud/DocumentStore.h"
#include "platform/cloud/CloudCall.h"
#include "platform/cloud/IdTokenSource.h"

namespace platform::cloud {

class FirestoreDocumentStore : public DocumentStore {
public:
    // `emulatorHost` empty for the real service; `serviceRoot` replaces the address of the real
    // service (for a test server), also empty by default.
    FirestoreDocumentStore(IdTokenSource& tokens, std::string projectId, std::string emulatorHost = {},
                           std::string serviceRoot = {});

    engine::Task<std::optional<DocumentFields>> Get(const std::string& collection, const std::string& id) override;
    engine::Task<engine::Unit> Set(const std::string& collection, const std::string& id, DocumentFields fields) override;
    engine::Task<engine::Unit> Delete(const std::string& collection, const std::string& id) override;

    // The REST address of the document.
    std::string DocumentUrl(const std::string& collection, const std::string& id) const;

    // How long one call may take (CloudCall::kTimeoutSeconds unless set); at least a second.
    void SetTimeout(int seconds) { timeout_ = seconds < 1 ? 1 : seconds; }

private:
    IdTokenSource& tokens_;
    int timeout_ = CloudCall::kTimeoutSeconds;
    std::string root_;
};

}  // namespace platform::cloud
