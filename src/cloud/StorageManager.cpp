#include "src/cloud/StorageManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "platform/cloud/FileStore.h"
#include "platform/cloud/IdTokenSource.h"

namespace varnel::Cloud {

void StorageManager::Awake() { instance = this; }

void StorageManager::OnDestroy() {
    // A newer component may have taken `instance` over; its entry must survive the end of this
    // one.
    if (instance.get() == this) instance = nullptr;
}

void StorageManager::Connect() {
    // Only null pointers are filled, so a service that was absent is looked up again on the next
    // call.
    if (!storage) storage = platform::cloud::FileStore::Current();
    if (!account) account = platform::cloud::IdTokenSource::Current();
}

std::string StorageManager::FilePath(const std::string& userId, const std::string& key) {
    return "users/" + userId + "/data/" + key + ".data";
}

std::string StorageManager::SignedInUser(const char* what) const {
    if (!storage) {
        engine::LogWarning(std::string("Cloud backup: no file store in this run; the ") + what + " is not done");
        return {};
    }
    std::string user = account ? account->UserId() : std::string();
    if (user.empty()) engine::LogWarning(std::string("Cloud backup: nobody is signed in; the ") + what + " is not done");
    return user;
}

void StorageManager::UploadUserDataStorage(const std::string& key, int sizeMb, const std::string& json,
                                           std::function<void(bool)> callback) {
    Connect();
    const std::string user = SignedInUser("upload");
    if (user.empty()) {
        if (callback) callback(false);
        return;
    }
    // std::string holds the UTF-8 bytes already, so its size is the byte count.
    const auto limit = static_cast<std::uint64_t>(sizeMb < 0 ? 0 : sizeMb) << 20;
    if (json.size() >= limit) {
        engine::LogWarning("Cloud backup: " + key + " is " + std::to_string(json.size()) + " bytes, the limit is under " +
                           std::to_string(limit) + "; not uploaded");
        if (callback) callback(false);
        return;
    }
    engine::Ref<StorageManager> self(this);
    storage->Upload(FilePath(user, key), json).Then([self, callback = std::move(callback)](const auto& result) {
        if (!result.ok()) engine::LogWarning("Cloud backup: " + result.error().text);
        if (self && callback) callback(result.ok());
    });
}

void StorageManager::ReadUserDataStorage(const std::string& key, std::function<void(Read)> callback) {
    Connect();
    const std::string user = SignedInUser("download");
    if (user.empty()) {
        if (callback) callback({});
        return;
    }
    engine::Ref<StorageManager> self(this);
    storage->Download(FilePath(user, key), kDownloadLimit).Then([self, key, callback = std::move(callback)](const auto& result) {
        if (!result.ok()) engine::LogWarning("Cloud backup: " + result.error().text);
        else if (!*result) engine::Log("Cloud backup: there is no " + key + " backup");
        if (self && callback) callback(result.ok() ? Read{true, *result} : Read{});
    });
}

void StorageManager::DownloadUserDataStorage(const std::string& key, std::function<void(std::string)> jsoncallback) {
    ReadUserDataStorage(key, [jsoncallback = std::move(jsoncallback)](Read found) {
        if (jsoncallback) jsoncallback(found.bytes ? std::move(*found.bytes) : std::string());
    });
}

void StorageManager::DeleteUserDataStorage(const std::string& key, std::function<void(bool)> callback) {
    Connect();
    const std::string user = SignedInUser("deletion");
    if (user.empty()) {
        if (callback) callback(false);
        return;
    }
    engine::Ref<StorageManager> self(this);
    storage->Delete(FilePath(user, key)).Then([self, callback = std::move(callback)](const auto& result) {
        if (!result.ok()) engine::LogWarning("Cloud backup: " + result.error().text);
        if (self && callback) callback(result.ok());
    });
}

}  // namespace varnel::Cloud
