#pragma once
// The Firebase project the game's account, records and backups live in (the "firebase" section of
// the configuration), and the local emulators the official tools point it at. No section means
// no project: the game then keeps its accounts on this device.
#include <string>

#include "engine/core/ConfigSection.h"
#include "engine/core/Result.h"

namespace platform::cloud {

struct FirebaseSettings {
    // The file had a firebase section (or an emulator variable is set).
    bool present = false;
    std::string apiKey;
    std::string projectId;
    std::string storageBucket;
    // host:port of the local emulators; empty for the real services.
    std::string authEmulatorHost;
    std::string firestoreEmulatorHost;
    std::string storageEmulatorHost;
    // How long one call for the player's record, the public settings or the backup may take.
    int cloudTimeoutSeconds = 30;

    // Whether the project is usable: a project id of letters, digits and dashes, and an API key
    // unless the account emulator stands in (it takes any key).
    engine::Result<void> Check() const;

    static FirebaseSettings FromConfig(const engine::ConfigSection& section);
};

}  // namespace platform::cloud
