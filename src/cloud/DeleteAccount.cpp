#include "src/cloud/DeleteAccount.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/cloud/FirebaseAuth.h"
#include "src/cloud/StorageManager.h"

namespace Scripts::UI {

namespace {

// Uploads the backup's bytes again when the account stays (nothing when there were none).
void PutBackup(const std::string& kept) {
    if (kept.empty()) return;
    if (varnel::Cloud::StorageManager* files = varnel::Cloud::StorageManager::instance.get())
        files->UploadUserDataStorage(DeleteAccount::kBackupName, DeleteAccount::kRestoreLimitMb, kept, [](bool restored) {
            if (restored) engine::Log("DeleteAccount: the account stays, and so does its backup");
            else engine::LogError("DeleteAccount: the account stays, but its backup could not be put back");
        });
}

}  // namespace

void DeleteAccount::StartWaittingDelete() {
    timeCount = 0;
    isDelete = true;
}

void DeleteAccount::CloseWaittingDelete() {
    isDelete = false;
    timeCount = 0;
}

std::string DeleteAccount::TitleFor(const std::string& seconds) {
    return "Account will be deleted after <color=red>" + seconds + "</color>s";
}

void DeleteAccount::Update() {
    if (!isDelete) return;
    // Truncated towards zero; the frame that starts the deletion may already be past the end,
    // which reads 0 rather than a negative count.
    const int remaining = std::max(0, static_cast<int>(maxTimeWaitting - timeCount));
    const std::string seconds = std::to_string(remaining);
    if (countdownText) countdownText->text = seconds;
    if (titleText) titleText->text = TitleFor(countdownText ? countdownText->text : seconds);
    if (timeCount > maxTimeWaitting) {
        isDelete = false;
        engine::Log("Delete Account");
        Delete();
    }
    timeCount += engine::Time::deltaTime();
}

void DeleteAccount::Failed() {
    CloseWaittingDelete();
    const std::string seconds = std::to_string(std::max(0, static_cast<int>(maxTimeWaitting)));
    if (countdownText) countdownText->text = seconds;
    if (titleText) titleText->text = kFailedNotice;
}

void DeleteAccount::Delete() {
    engine::Ref<DeleteAccount> self(this);
    varnel::Cloud::StorageManager* storage = varnel::Cloud::StorageManager::instance.get();
    // A failed account deletion puts the backup's bytes back (nothing when there was none) and
    // shows the failure with the countdown at its start; a missing sign-in manager, or nobody
    // signed in, counts as one.
    auto deleteUser = [self](std::string kept) {
        auto failed = [self, kept] {
            PutBackup(kept);
            if (self) self->Failed();
        };
        varnel::Cloud::FirebaseAuth* auth = varnel::Cloud::FirebaseAuth::instance.get();
        if (!auth || !auth->USER()) {
            engine::LogError("DeleteAccount: nobody is signed in here; the account is not deleted");
            failed();
            return;
        }
        auth->DeleteUser([failed](bool deleted) {
            if (!deleted) failed();
        });
    };
    if (!storage) {
        engine::LogWarning("DeleteAccount: no backup manager in the scene; the backup is not deleted");
        deleteUser({});
        return;
    }
    // The backup can only be deleted while signed in, so it goes first; its bytes are read
    // before, so that it can come back if the account stays. A read that fails is not taken for
    // a missing backup: nothing is deleted, and the panel says the deletion failed. Once read (or
    // known to be missing), the account's deletion follows the backup's whatever came of it.
    storage->ReadUserDataStorage(kBackupName, [self, deleteUser](varnel::Cloud::StorageManager::Read found) {
        if (!found.read) {
            engine::LogError("DeleteAccount: the backup could not be read; neither it nor the account is deleted");
            if (self) self->Failed();
            return;
        }
        std::string kept = found.bytes.value_or(std::string());
        varnel::Cloud::StorageManager* files = varnel::Cloud::StorageManager::instance.get();
        if (!files) {
            deleteUser(std::move(kept));
            return;
        }
        files->DeleteUserDataStorage(kBackupName, [deleteUser, kept = std::move(kept)](bool) { deleteUser(kept); });
    });
}

}  // namespace Scripts::UI
