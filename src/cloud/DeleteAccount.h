#pragma once
// The account deletion panel's component: a visible countdown (180 seconds of game time by
// default) that the player can cancel until it ends; then the cloud backup "game" is deleted, then
// the account, whose deletion logs the player out (the settings store wiped, the game restarted).
// The backup's bytes are read first and put back when the account deletion fails; when they
// cannot be read (a failure, not a missing backup), nothing is deleted and the panel says the
// deletion failed, as it does when the account's deletion fails. The cloud
// record is left in place. The labels and the buttons calling StartWaittingDelete and
// CloseWaittingDelete belong to the scene.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Scripts::UI {

class DeleteAccount : public engine::Cloneable<DeleteAccount> {
public:
    static constexpr const char* kBackupName = "game";
    // Shown in the title when the account could not be deleted.
    static constexpr const char* kFailedNotice = "The account could not be deleted. Please try again later.";
    // A backup put back after a failed deletion is the one that was there, whatever its size.
    static constexpr int kRestoreLimitMb = 500;

    // The sentence with the remaining seconds, and the remaining seconds alone.
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> countdownText;
    // The countdown is running.
    bool isDelete = false;
    // Length of the countdown in seconds (a scene setting).
    float maxTimeWaitting = 180;
    // Seconds counted so far.
    float timeCount = 0;

    void StartWaittingDelete();
    void CloseWaittingDelete();

    // "Account will be deleted after <color=red>{seconds}</color>s"
    static std::string TitleFor(const std::string& seconds);

    void Update() override;

private:
    void Delete();
    // Stops the countdown at its start and says the account stays.
    void Failed();
};

}  // namespace Scripts::UI
