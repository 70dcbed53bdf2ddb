/*
 * Reads the cloud project's settings from a configuration section and judges whether they can be
 * used. FromConfig does not refuse bad values: apart from the timeout and an empty key it keeps
 * what the section gives, so Check has to be asked before the project is used. Check stops at the
 * first problem, and its error kind tells a setting that is absent (Unavailable) from one that is
 * malformed (Invalid).
 */
#include "platform/cloud/FirebaseSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/core/Log.h"

namespace platform::cloud {

engine::Result<void> FirebaseSettings::Check() const {
    if (projectId.empty()) return engine::Fail(engine::ErrorKind::Unavailable, "firebase.projectId is not set");
    // The lambda takes unsigned char because islower and isdigit are undefined for negative
    // values, which a plain char may hold for bytes above 127.
    const bool plain = std::all_of(projectId.begin(), projectId.end(), [](unsigned char c) {
        return std::islower(c) || std::isdigit(c) || c == '-';
    });
    if (!plain) return engine::Fail(engine::ErrorKind::Invalid, "firebase.projectId is not a project id (a-z, 0-9 and -)");
    if (apiKey.empty() && authEmulatorHost.empty())
        return engine::Fail(engine::ErrorKind::Unavailable, "firebase.apiKey is not set");
    // These characters would end the host part of an address or break the request line. An empty
    // host passes, as nothing is found in it.
    if (authEmulatorHost.find_first_of("/?#@ \r\n") != std::string::npos)
        return engine::Fail(engine::ErrorKind::Invalid, "FIREBASE_AUTH_EMULATOR_HOST is not host:port");
    return engine::Ok();
}

FirebaseSettings FirebaseSettings::FromConfig(const engine::ConfigSection& section) {
    FirebaseSettings settings;
    settings.apiKey = section.Secret("apiKey", "COMPANION_FIREBASE_API_KEY");
    settings.projectId = section.String("projectId", "COMPANION_FIREBASE_PROJECT_ID");
    settings.storageBucket = section.String("storageBucket", "COMPANION_FIREBASE_STORAGE_BUCKET");
    settings.authEmulatorHost = section.String("authEmulatorHost", "FIREBASE_AUTH_EMULATOR_HOST");
    settings.firestoreEmulatorHost = section.String("firestoreEmulatorHost", "FIRESTORE_EMULATOR_HOST");
    settings.storageEmulatorHost = section.String("storageEmulatorHost", "FIREBASE_STORAGE_EMULATOR_HOST");
    // The value stays 64 bits wide until its range is known, so the narrowing to int cannot change
    // it.
    const std::int64_t timeout =
        section.Integer("cloudTimeoutSeconds", "COMPANION_FIREBASE_CLOUD_TIMEOUT_SECONDS", settings.cloudTimeoutSeconds);
    // Out of range would mean no bound at all (or one nothing could meet); the default stands then.
    if (timeout >= 1 && timeout <= 600) settings.cloudTimeoutSeconds = static_cast<int>(timeout);
    else engine::LogWarning("config: firebase.cloudTimeoutSeconds wants 1 to 600 seconds; 30 is used");
    // A key, a project id or an account emulator host is enough to count as present; a bucket or
    // another emulator host alone is not.
    settings.present = section.Present() || !settings.authEmulatorHost.empty() || !settings.apiKey.empty() ||
                       !settings.projectId.empty();
    if (settings.apiKey.empty() && !settings.authEmulatorHost.empty()) settings.apiKey = "emulator";
    return settings;
}

}  // namespace platform::cloud
