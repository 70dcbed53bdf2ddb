#include "app/scenes/GameCloud.h"

#include <filesystem>
#include <memory>

#include "app/scenes/CloudHooks.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Paths.h"
#include "platform/cloud/AuthTokenSource.h"
#include "platform/cloud/LocalDocumentStore.h"
#include "platform/cloud/LocalFileStore.h"

namespace app {
namespace {

// This device's stores for scenes built without a program: one set per data folder and account
// service, kept for the process, as tests build many scenes over their own folders.
struct SceneStores {
    std::filesystem::path folder;
    platform::cloud::AuthService* auth = nullptr;
    std::unique_ptr<platform::cloud::AuthTokenSource> account;
    std::unique_ptr<platform::cloud::LocalDocumentStore> documents;
    std::unique_ptr<platform::cloud::LocalFileStore> files;
};

SceneStores& FallbackStores(platform::cloud::AuthService& auth) {
    static SceneStores stores;
    const std::filesystem::path wanted = engine::Paths::DataDir() / "cloud";
    if (!stores.account || stores.folder != wanted || stores.auth != &auth) {
        stores.folder = wanted;
        stores.auth = &auth;
        stores.account = std::make_unique<platform::cloud::AuthTokenSource>(auth);
        stores.documents = std::make_unique<platform::cloud::LocalDocumentStore>(wanted, platform::cloud::CloudSettings{});
        stores.files = std::make_unique<platform::cloud::LocalFileStore>(wanted);
    }
    return stores;
}

}  // namespace

GameCloud BuildGameCloud(platform::cloud::AuthService& auth) {
    GameCloud built;
    built.firestore = engine::GameObject::Create("FirestoreManager")->AddComponent<varnel::Cloud::FirestoreManager>();
    built.storage = engine::GameObject::Create("StorageManager")->AddComponent<varnel::Cloud::StorageManager>();
    engine::GameObject::Create("CloudHooks")->AddComponent<CloudHooks>();
    // The program always names the signed-in account (even with no usable store); without one
    // this scene is on its own.
    if (!platform::cloud::IdTokenSource::Current()) {
        SceneStores& stores = FallbackStores(auth);
        built.firestore->account = stores.account.get();
        built.firestore->firestore = stores.documents.get();
        built.storage->account = stores.account.get();
        built.storage->storage = stores.files.get();
    }
    return built;
}

}  // namespace app
