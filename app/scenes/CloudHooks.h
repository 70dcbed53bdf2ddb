#pragma once
// The automation entry points of the cloud record in scene 1, registered while the scene lives:
// "cloud-record" reads the signed-in player's record and logs what came back, "cloud-record
// COIN SLOT" writes the record whole and logs whether it was kept; "cloud-backup TEXT" uploads the
// text as the backup "game" and "cloud-backup" reads it back into the log. The answers arrive
// later, as the cloud answers, so a script waits for their log lines. It owns nothing but its
// registrations.
#include "engine/core/Behaviour.h"

namespace app {

class CloudHooks : public engine::Cloneable<CloudHooks> {
public:
    static constexpr const char* kCloudRecord = "cloud-record";
    static constexpr const char* kCloudBackup = "cloud-backup";

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace app
