#pragma once
// The cloud managers of scene 1: the player's record and the version gate (FirestoreManager) and
// the backups (StorageManager). They use the running program's stores; a scene built without a
// program (a test) gives them this device's stores under the data folder, sent for the scene's
// own account service.
#include "platform/cloud/AuthService.h"
#include "src/cloud/FirestoreManager.h"
#include "src/cloud/StorageManager.h"

namespace app {

struct GameCloud {
    varnel::Cloud::FirestoreManager* firestore = nullptr;
    varnel::Cloud::StorageManager* storage = nullptr;
};

// `auth` is the account service the scene's sign-in manager uses.
GameCloud BuildGameCloud(platform::cloud::AuthService& auth);

}  // namespace app
