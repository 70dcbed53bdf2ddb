#include "src/cloud/DeleteAccount.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/cloud/FirebaseAuth.h"
#include "src/cloud/StorageManager.h"

namespace Scripts::UI {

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

void DeleteAccount::Delete() {
    engine::Ref<DeleteAccount> self(this);
    // A failed account deletion leaves the countdown stopped and at its start; a missing sign-in
    // manager counts as one.
    auto deleteUser = [self] {
        varnel::Cloud::FirebaseAuth* auth = varnel::Cloud::FirebaseAuth::instance.get();
        if (!auth) {
            engine::LogError("DeleteAccount: no sign-in manager in the scene; the account is not deleted");
            if (self) self->CloseWaittingDelete();
            return;
        }
        auth->DeleteUser([self](bool deleted) {
            if (!deleted && self) self->CloseWaittingDelete();
        });
    };
    // The backup goes first; the account deletion goes on whatever became of it.
    if (varnel::Cloud::StorageManager* storage = varnel::Cloud::StorageManager::instance.get()) {
        storage->DeleteUserDataStorage(kBackupName, [deleteUser](bool) { deleteUser(); });
    } else {
        engine::LogWarning("DeleteAccount: no backup manager in the scene; the backup is not deleted");
        deleteUser();
    }
}

}  // namespace Scripts::UI
