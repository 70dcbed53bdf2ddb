#include "app/scenes/GameCloud.h"

#include <stdexcept>

#include "engine/core/GameObject.h"

namespace app {

GameCloud BuildGameCloud(const GameServices& services) {
    // The managers fall back on nothing: a scene without an account would send for nobody.
    if (!services.account) throw std::logic_error("scene 1 is built without the signed-in account of its cloud");
    GameCloud built;
    built.firestore = engine::GameObject::Create("FirestoreManager")->AddComponent<varnel::Cloud::FirestoreManager>();
    built.storage = engine::GameObject::Create("StorageManager")->AddComponent<varnel::Cloud::StorageManager>();
    built.firestore->account = services.account;
    built.firestore->firestore = services.documents;
    built.storage->account = services.account;
    built.storage->storage = services.files;
    return built;
}

}  // namespace app
