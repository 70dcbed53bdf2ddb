#pragma once
// The player's backups in the cloud (one component in the game scene, reached through
// `instance`): a text uploaded as one file per name under the signed-in user's folder, read back
// and deleted. The file store and the signed-in account are the running program's; every outcome
// reaches the caller's callback on the main thread, and none after the component is gone.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace platform::cloud {
class FileStore;
class IdTokenSource;
}  // namespace platform::cloud

namespace varnel::Cloud {

class StorageManager : public engine::Cloneable<StorageManager> {
public:
    static inline engine::Ref<StorageManager> instance;

    // The largest file a download accepts (500 MiB).
    static constexpr std::size_t kDownloadLimit = 524288000;

    // The store in use and the signed-in account; taken from the running program on first use
    // unless the scene set them.
    platform::cloud::FileStore* storage = nullptr;
    platform::cloud::IdTokenSource* account = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void Connect();
    // A text whose UTF-8 form has `sizeMb` × 2^20 bytes or more is not sent: callback(false).
    void UploadUserDataStorage(const std::string& key, int sizeMb, const std::string& json, std::function<void(bool)> callback);
    // What a read of a file found: `read` is false when it failed (no store, nobody signed in, no
    // answer, a refusal), with one log line saying why; otherwise `bytes` holds the file's text,
    // none when there is no such file.
    struct Read {
        bool read = false;
        std::optional<std::string> bytes;
    };
    void ReadUserDataStorage(const std::string& key, std::function<void(Read)> callback);
    // The file's text, or "" on any failure (a missing file included).
    void DownloadUserDataStorage(const std::string& key, std::function<void(std::string)> jsoncallback);
    // callback(false) on any failure, a missing file included.
    void DeleteUserDataStorage(const std::string& key, std::function<void(bool)> callback);

    // "users/{user id}/data/{key}.data"
    static std::string FilePath(const std::string& userId, const std::string& key);

private:
    // The signed-in user's id, or empty (with one log line saying why nothing was done).
    std::string SignedInUser(const char* what) const;
};

}  // namespace varnel::Cloud
