#pragma once
// The cloud managers of scene 1: the player's record and the version gate (FirestoreManager) and
// the backups (StorageManager), with the stores and the signed-in account of the scene's services.
#include "app/scenes/GameServices.h"
#include "src/cloud/FirestoreManager.h"
#include "src/cloud/StorageManager.h"

namespace app {

struct GameCloud {
    varnel::Cloud::FirestoreManager* firestore = nullptr;
    varnel::Cloud::StorageManager* storage = nullptr;
};

GameCloud BuildGameCloud(const GameServices& services);

}  // namespace app
