#pragma once
// The program's cloud stores: the player's records and backups in Cloud Firestore and Cloud
// Storage when the configuration names a usable Firebase project (or its emulators), else the
// records and files of this device under the data folder's "cloud" folder. It owns the stores
// and the signed-in account they are sent for, makes them current, and must outlive every scene.
#include <memory>

#include "platform/cloud/AuthService.h"
#include "platform/cloud/AuthTokenSource.h"
#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/DocumentStore.h"
#include "platform/cloud/FileStore.h"
#include "platform/cloud/FirebaseSettings.h"

namespace app {

class ProgramCloud {
public:
    ProgramCloud(const platform::cloud::FirebaseSettings& firebase, const platform::cloud::CloudSettings& cloud,
                 platform::cloud::AuthService& auth);
    ~ProgramCloud();
    ProgramCloud(const ProgramCloud&) = delete;
    ProgramCloud& operator=(const ProgramCloud&) = delete;

    platform::cloud::IdTokenSource& account() { return account_; }
    // Null when that store cannot be used in this run.
    platform::cloud::DocumentStore* documents() { return documents_.get(); }
    platform::cloud::FileStore* files() { return files_.get(); }

private:
    platform::cloud::AuthTokenSource account_;
    // Either may be missing: the feature that needs it says so once and stays off.
    std::unique_ptr<platform::cloud::DocumentStore> documents_;
    std::unique_ptr<platform::cloud::FileStore> files_;
};

}  // namespace app
