#include "src/cloud/FirestoreManager.h"

#include <string>

#include "engine/core/Log.h"

namespace varnel::Cloud {

void FirestoreManager::Awake() { instance = this; }

void FirestoreManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void FirestoreManager::SetUserData(const Data::UserData& userData, std::function<void(bool)> callback) {
    engine::LogWarning("FirestoreManager: no cloud record service is connected yet; the record of " +
                       std::to_string(userData.coin) + " coin(s) is not written");
    if (callback) callback(false);
}

}  // namespace varnel::Cloud
