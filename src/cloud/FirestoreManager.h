#pragma once
// The player's cloud record and the version gate (one component in the game scene, reached
// through `instance`): once a user is signed in, ConnectCloudStore reads the public settings
// ("public"/"Game": the lowest version allowed to run, the completion deployment, the picture
// price) and points the manager at "users"/{user id} in the running program's document store,
// which the coins read, write (whole) and delete through it. Every outcome reaches the caller on
// the main thread, and none after the component is gone.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "platform/cloud/CloudSettings.h"
#include "src/cloud/UserData.h"

namespace Scripts::NPC {
class OpenAI;
}  // namespace Scripts::NPC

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
    // Receives the deployment name; the scene's completion client (OpenAI.instance) when unset.
    engine::Ref<Scripts::NPC::OpenAI> ai;
    // Hands a deployment name to ai (or, unset, to the scene's client): the completion client
    // (src/conversation, above this folder) lends this when it wakes; unset, the name goes nowhere.
    static inline std::function<void(const engine::Ref<Scripts::NPC::OpenAI>& ai, const std::string& model)> deploy;
    // The coin price of one picture from the public settings; 0 until read.
    int dallECost = 0;
    // This build's version as the gate reads it; a scene setting so an older build can be played.
    std::string appVersion = platform::cloud::CloudSettings::kAppVersion;

    static constexpr const char* kUpdateNotice = "Please update to a newer version to continue.";

    void Awake() override;
    void OnDestroy() override;

    // Starts ReadVersion without waiting for it, then SetupUser.
    void ConnectCloudStore();
    // Reads "public"/"Game" and applies it in order: the lowest version, the deployment, the
    // picture price, this build's version, and the update notice (whose OK quits) when this build
    // is older. The first step that fails ends it and leaves what was set; only a failed read of
    // the document is logged. The task ends (never with an error, which would be logged) when the
    // gate is applied or given up.
    engine::Task<engine::Unit> ReadVersion();
    void SetupUser();

    // Replaces the whole record; callback(false) on any failure.
    void SetUserData(const Data::UserData& userData, std::function<void(bool)> callback);
    // The record, or none when the user has none; no callback when the read fails or the record
    // holds a count that is not a whole number from 0 to 2147483647 (a whole double reads as its value).
    void GetUserData(std::function<void(std::optional<Data::UserData>)> callback);
    void DeleteUserData(std::function<void(bool)> callback);

private:
    bool Ready(const char* what) const;
    void ApplyVersion(const platform::cloud::DocumentFields& fields, engine::TaskSource<engine::Unit> done);
};

}  // namespace varnel::Cloud
