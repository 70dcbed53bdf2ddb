#include "src/cloud/FirestoreManager.h"

#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "platform/cloud/DocumentStore.h"
#include "platform/cloud/IdTokenSource.h"

namespace varnel::Cloud {

namespace {

constexpr const char* kUsers = "users";

platform::cloud::DocumentFields ToFields(const Data::UserData& data) {
    return {{"uid", data.uid}, {"coin", std::int64_t{data.coin}}, {"slot", std::int64_t{data.slot}}};
}

// By field name; a field that is missing or not a 32-bit integer keeps the fresh record's value.
Data::UserData FromFields(const platform::cloud::DocumentFields& fields) {
    Data::UserData data;
    auto text = fields.find("uid");
    if (text != fields.end())
        if (auto* s = std::get_if<std::string>(&text->second)) data.uid = *s;
    auto int32 = [&](const char* name, std::int32_t& out) {
        auto it = fields.find(name);
        if (it == fields.end()) return;
        auto* i = std::get_if<std::int64_t>(&it->second);
        if (i && *i >= std::numeric_limits<std::int32_t>::min() && *i <= std::numeric_limits<std::int32_t>::max())
            out = static_cast<std::int32_t>(*i);
        else
            engine::LogWarning(std::string("Cloud record: the field ") + name + " is not a 32-bit integer; read as 0");
    };
    int32("coin", data.coin);
    int32("slot", data.slot);
    return data;
}

}  // namespace

void FirestoreManager::Awake() { instance = this; }

void FirestoreManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void FirestoreManager::ConnectCloudStore() {
    if (!firestore) firestore = platform::cloud::DocumentStore::Current();
    SetupUser();
}

void FirestoreManager::SetupUser() {
    if (!account) account = platform::cloud::IdTokenSource::Current();
    userRef = account ? account->UserId() : std::string();
}

bool FirestoreManager::Ready(const char* what) const {
    if (!firestore) {
        engine::LogWarning(std::string("Cloud record: no document store in this run; the ") + what + " is not done");
        return false;
    }
    if (userRef.empty()) {
        engine::LogWarning(std::string("Cloud record: nobody is signed in; the ") + what + " is not done");
        return false;
    }
    return true;
}

void FirestoreManager::SetUserData(const Data::UserData& userData, std::function<void(bool)> callback) {
    if (!Ready("write")) {
        if (callback) callback(false);
        return;
    }
    engine::Ref<FirestoreManager> self(this);
    firestore->Set(kUsers, userRef, ToFields(userData)).Then([self, callback = std::move(callback)](const auto& result) {
        if (!result.Succeeded()) engine::LogWarning("Cloud record: " + result.error);
        if (self && callback) callback(result.Succeeded());
    });
}

void FirestoreManager::GetUserData(std::function<void(std::optional<Data::UserData>)> callback) {
    if (!Ready("read")) return;
    engine::Ref<FirestoreManager> self(this);
    firestore->Get(kUsers, userRef).Then([self, callback = std::move(callback)](const auto& result) {
        if (!result.Succeeded()) {
            engine::LogWarning("Cloud record: " + result.error);
            return;
        }
        if (!self || !callback) return;
        const auto& document = *result.value;
        callback(document ? std::optional<Data::UserData>(FromFields(*document)) : std::nullopt);
    });
}

void FirestoreManager::DeleteUserData(std::function<void(bool)> callback) {
    if (!Ready("deletion")) {
        if (callback) callback(false);
        return;
    }
    engine::Ref<FirestoreManager> self(this);
    firestore->Delete(kUsers, userRef).Then([self, callback = std::move(callback)](const auto& result) {
        if (!result.Succeeded()) engine::LogWarning("Cloud record: " + result.error);
        if (self && callback) callback(result.Succeeded());
    });
}

}  // namespace varnel::Cloud
