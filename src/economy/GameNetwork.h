#pragma once
// The coins component: holds the player's account record (coin balance and room slots) once it
// is known, shows the balance, and pays out the coin of a rewarded video. Fetching and writing
// the record needs the cloud record service, which is not connected yet: GetUserData says so in
// the log and the record stays unknown, and a coin is added only to a record that is known.
// Slot and energy purchases and the backup commands come with the coins and cloud work.
#include <functional>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "src/cloud/UserData.h"

namespace Scripts::Network {

class GameNetwork : public engine::Cloneable<GameNetwork> {
public:
    using UserDataCallback = std::function<void(const varnel::Cloud::Data::UserData&)>;

    // Scene setting: the balance in the header.
    engine::Ref<engine::Text> textCoin;

    // The account record as held in memory; absent until it has been fetched.
    std::optional<varnel::Cloud::Data::UserData> userData;

    // Asks for the account record; the callback runs once it has arrived. Without a cloud record
    // service nothing arrives: the request is logged, userData is left as it is and the
    // callback is not called.
    void GetUserData(UserDataCallback callback);

    // Adds coins to the record and shows the new balance. Coins cannot be added to a record that
    // is not known (they would be lost at the next fetch), so then nothing changes and the log
    // says so. Without a cloud record service the new balance is not written anywhere, which
    // the log says too.
    void CoinIncrease(int value);
    // Spends coins. A balance below value asks whether to add coins and never calls back; otherwise
    // the coins are taken (in memory and on screen at once), the record is written and
    // callback(complete) tells whether the write succeeded. A record not known yet cannot pay:
    // the log says so and nothing is called back.
    void CoinDecrease(int value, std::function<void(bool)> callback);
    // Shows the balance of the record in textCoin (nothing while the record is unknown).
    void UpdateCoin();
    // Offers a rewarded video for one coin; on "Yes" the next reward of the rewarded-video
    // manager adds exactly one coin, whatever amount the video reports.
    void WatchAdsRewardCoin();
};

}  // namespace Scripts::Network
