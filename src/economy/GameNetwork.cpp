#include "src/economy/GameNetwork.h"

#include "engine/core/Log.h"

namespace Scripts::Network {

void GameNetwork::GetUserData(UserDataCallback callback) {
    // The callback is dropped on purpose: it would only ever run with a record from the cloud.
    (void)callback;
    engine::LogWarning(
        "GameNetwork: no cloud record service is connected yet; "
        "the account record (coins and room slots) stays unknown");
}

}  // namespace Scripts::Network
