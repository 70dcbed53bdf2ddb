/*
 * Picks where records and backups are kept, then makes the stores and the token source current
 * until destruction. Without a firebase section both stores are local; with a usable project
 * records go to Firestore, and backups to Storage if a bucket is named; with an unusable project
 * neither store is made.
 */
#include "app/ProgramCloud.h"

#include "engine/core/Log.h"
#include "engine/resources/Paths.h"
#include "platform/cloud/FirestoreDocumentStore.h"
#include "platform/cloud/LocalDocumentStore.h"
#include "platform/cloud/LocalFileStore.h"
#include "platform/cloud/StorageFileStore.h"

namespace app {

using namespace platform::cloud;

// account_ is built from auth, and is declared before the stores in the class, so it is destroyed
// after the stores that were given it.
ProgramCloud::ProgramCloud(const FirebaseSettings& firebase, const CloudSettings& cloud, AuthService& auth)
    : account_(auth) {
    if (!firebase.present) {
        // The accounts are this device's own (ProgramAuth), so their records and backups are too.
        const auto folder = engine::Paths::DataDir() / "cloud";
        documents_ = std::make_unique<LocalDocumentStore>(folder, cloud);
        files_ = std::make_unique<LocalFileStore>(folder);
    } else if (firebase.Check()) {
        // ProgramAuth has said why an unusable project signs nobody in; no store could be used then.
        if (!firebase.firestoreEmulatorHost.empty())
            engine::Log("firebase: records on the emulator at " + firebase.firestoreEmulatorHost);
        auto documents = std::make_unique<FirestoreDocumentStore>(account_, firebase.projectId, firebase.firestoreEmulatorHost);
        // The timeout is set through the concrete type, before the pointer moves into the
        // base-class member.
        documents->SetTimeout(firebase.cloudTimeoutSeconds);
        documents_ = std::move(documents);
        // Records work without a bucket; files_ just stays null.
        if (firebase.storageBucket.empty()) {
            engine::LogWarning("firebase: firebase.storageBucket is not set; cloud backups are off in this run");
        } else {
            if (!firebase.storageEmulatorHost.empty())
                engine::Log("firebase: backups on the emulator at " + firebase.storageEmulatorHost);
            auto files = std::make_unique<StorageFileStore>(account_, firebase.storageBucket, firebase.storageEmulatorHost);
            files->SetTimeout(firebase.cloudTimeoutSeconds);
            files_ = std::move(files);
        }
    }
    IdTokenSource::SetCurrent(&account_);
    // Null is passed on for a store that was not made, which leaves no current store of that kind.
    DocumentStore::SetCurrent(documents_.get());
    FileStore::SetCurrent(files_.get());
}

ProgramCloud::~ProgramCloud() {
    if (IdTokenSource::Current() == &account_) IdTokenSource::SetCurrent(nullptr);
    if (DocumentStore::Current() == documents_.get()) DocumentStore::SetCurrent(nullptr);
    if (FileStore::Current() == files_.get()) FileStore::SetCurrent(nullptr);
}

}  // namespace app
