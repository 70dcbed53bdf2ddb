#pragma once
// The player's cloud record (one component in the game scene, reached through `instance`): once
// a user is signed in, ConnectCloudStore points it at "users"/{user id} in the running program's
// document store, and the coins read, write (whole) and delete that record through it. Every
// outcome reaches the caller on the main thread, and none after the component is gone.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "src/cloud/UserData.h"

namespace platform::cloud {
class DocumentStore;
class IdTokenSource;
}  // namespace platform::cloud

namespace varnel::Cloud {

class FirestoreManager : public engine::Cloneable<FirestoreManager> {
public:
    static inline engine::Ref<FirestoreManager> instance;

    // The store in use and the signed-in account; the running program's unless the scene sets
    // them (a scene built without a program keeps this device's records).
    platform::cloud::DocumentStore* firestore = nullptr;
    platform::cloud::IdTokenSource* account = nullptr;
    // The signed-in user's record in it (empty before ConnectCloudStore).
    std::string userRef;
    // The coin price of one picture from the public settings; 0 until read.
    int dallECost = 0;

    void Awake() override;
    void OnDestroy() override;

    void ConnectCloudStore();
    void SetupUser();

    // Replaces the whole record; callback(false) on any failure.
    void SetUserData(const Data::UserData& userData, std::function<void(bool)> callback);
    // The record, or none when the user has none; no callback when the read fails.
    void GetUserData(std::function<void(std::optional<Data::UserData>)> callback);
    void DeleteUserData(std::function<void(bool)> callback);

private:
    bool Ready(const char* what) const;
};

}  // namespace varnel::Cloud
