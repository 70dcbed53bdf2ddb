#pragma once
// The coins component: holds the player's account record (coin balance and room slots) once it
// is known. Fetching the record needs the cloud record service, which is not connected yet, so
// GetUserData says so in the log and the record stays unknown; coins, slot purchases and the
// backup commands come with the coins and cloud work.
#include <functional>
#include <optional>

#include "engine/core/Behaviour.h"
#include "src/cloud/UserData.h"

namespace Scripts::Network {

class GameNetwork : public engine::Cloneable<GameNetwork> {
public:
    using UserDataCallback = std::function<void(const varnel::Cloud::Data::UserData&)>;

    // The account record as held in memory; absent until it has been fetched.
    std::optional<varnel::Cloud::Data::UserData> userData;

    // Asks for the account record; the callback runs once it has arrived. Without a cloud record
    // service nothing arrives: the request is logged, userData is left as it is and the
    // callback is not called.
    void GetUserData(UserDataCallback callback);
};

}  // namespace Scripts::Network
