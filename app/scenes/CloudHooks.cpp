/*
 * Exposes the account record and the text backup as two commands, each of which reads when its
 * argument is empty and writes otherwise. The managers are looked up on each call, so the
 * callbacks hold nothing of this component. An Ok result means that the request was handed over;
 * the outcome is logged later by the completion callback.
 */
#include "app/scenes/CloudHooks.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/automation/Hooks.h"
#include "engine/core/Log.h"
#include "src/cloud/FirestoreManager.h"
#include "src/cloud/StorageManager.h"

namespace app {
namespace {

using varnel::Cloud::FirestoreManager;
using varnel::Cloud::Data::UserData;

// Takes one decimal number off the front of rest and leaves the remainder for the next call. With
// "12 3" the first call returns 12 and leaves " 3", the second returns 3 and leaves nothing. A
// minus sign is accepted, a plus sign is not.
std::optional<std::int32_t> ReadInt(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // A value that does not fit 32 bits, such as 3000000000, is refused like text that is no
    // number.
    if (error != std::errc() || end == rest.data()) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return value;
}

std::string Describe(const UserData& data) {
    return "coin " + std::to_string(data.coin) + ", slot " + std::to_string(data.slot) + ", uid " + data.uid;
}

}  // namespace

void CloudHooks::Awake() {
    automation::RegisterHook(kCloudRecord, [](std::string_view argument) -> engine::Result<void> {
        FirestoreManager* cloud = FirestoreManager::instance.get();
        if (!cloud) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no cloud record manager");
        if (argument.empty()) {
            cloud->GetUserData([](std::optional<UserData> data) {
                engine::Log(std::string("cloud-record: ") + (data ? Describe(*data) : "none"));
            });
            return engine::Ok();
        }
        std::string_view rest = argument;
        const auto coin = ReadInt(rest);
        const auto slot = ReadInt(rest);
        // Leftover text is refused too: "12 3 4" still holds " 4" after two reads, and even a
        // trailing space counts.
        if (!coin || !slot || !rest.empty())
            return engine::Fail(engine::ErrorKind::Invalid,
                                "cloud-record wants nothing or COIN SLOT, not \"" + std::string(argument) + "\"");
        const UserData data{cloud->userRef, *coin, *slot};
        // The callback keeps its own copy of the record, because the local is gone by the time the
        // answer arrives.
        cloud->SetUserData(data, [data](bool kept) {
            engine::Log(std::string("cloud-record: ") + (kept ? "written " : "not written ") + Describe(data));
        });
        return engine::Ok();
    });
    automation::RegisterHook(kCloudBackup, [](std::string_view argument) -> engine::Result<void> {
        varnel::Cloud::StorageManager* storage = varnel::Cloud::StorageManager::instance.get();
        if (!storage) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no backup manager");
        if (argument.empty()) {
            // Empty text is logged as "none". An empty argument selects this read, so the command
            // cannot upload an empty backup that would look the same.
            storage->DownloadUserDataStorage("game", [](std::string text) {
                engine::Log("cloud-backup: " + (text.empty() ? std::string("none") : "read " + text));
            });
            return engine::Ok();
        }
        storage->UploadUserDataStorage("game", 10, std::string(argument), [](bool uploaded) {
            engine::Log(std::string("cloud-backup: ") + (uploaded ? "uploaded" : "not uploaded"));
        });
        return engine::Ok();
    });
}

void CloudHooks::OnDestroy() {
    automation::UnregisterHook(kCloudRecord);
    automation::UnregisterHook(kCloudBackup);
}

}  // namespace app
