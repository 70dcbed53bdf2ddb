#pragma once
// The coins component: holds the player's account record (coin balance and room slots) once it
// has been read from the cloud, shows it in the header, spends and adds coins, and runs the
// commands that use them (a room slot, a full energy bar, a coin for a video) and the two backup
// commands (the local save to the cloud and back). The record is its own copy; the labels,
// buttons, panel and header belong to the scene.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "src/cloud/UserData.h"
#include "src/ui/PanelScale.h"

class LimitStamina;

namespace engine {
class Scene;
}  // namespace engine

namespace Scripts::Data {
struct UserData;
}  // namespace Scripts::Data

namespace varnel::Cloud {
class FirebaseAuth;
class FirestoreManager;
}  // namespace varnel::Cloud

namespace Scripts::Network {

class GameNetwork : public engine::Cloneable<GameNetwork> {
public:
    using UserDataCallback = std::function<void(const varnel::Cloud::Data::UserData&)>;

    static constexpr int kSlotPrice = 150;
    static constexpr int kStaminaPrice = 1;
    static constexpr int kVideoReward = 1;
    static constexpr int kNewCoins = 0;
    static constexpr int kNewSlots = 3;
    static constexpr const char* kBackupName = "game";
    static constexpr int kBackupLimitMb = 10;
    // Our own notice for a coin operation asked for before the record is known.
    static constexpr const char* kNotReady = "The account is not ready yet, please try again in a moment.";

    // Lent by the game above this folder (src/game) when it wakes; unset, there is no game.
    // The menu switcher's energy meter.
    static inline std::function<engine::Ref<LimitStamina>()> energyMeter;
    // The game state keeper's save document, or none (no keeper, or nothing saved yet).
    static inline std::function<const Scripts::Data::UserData*()> keeperDocument;
    // Makes record the keeper's document, rebuilds the game from it and saves it: true when it
    // was saved, false when it is shown but could not be saved, nothing when there is no keeper.
    static inline std::function<std::optional<bool>(const Scripts::Data::UserData& record)> restoreDocument;
    // Shows a change of the room slots on the room builder when it is open in scene.
    static inline std::function<void(engine::Scene& scene)> slotsChanged;

    // Taken from the two managers' instance slots when the component starts.
    engine::Ref<varnel::Cloud::FirebaseAuth> fu;
    engine::Ref<varnel::Cloud::FirestoreManager> fm;

    // Scene settings.
    engine::Ref<Scripts::UI::PanelScale> panelCoin;
    engine::Ref<engine::Text> textCoin;
    engine::Ref<engine::LayoutGroup> headerLayout;
    engine::Ref<engine::Button> btnBuyMoreSlot;
    std::vector<engine::Ref<engine::GameObject>> objectsNotAnonymous;
    // The room slot count in the header, and what carries it (shown once the record is known).
    engine::Ref<engine::Text> textSlot;
    engine::Ref<engine::GameObject> objectSlot;

    // The account record as held in memory; absent until it has been read (and after a read
    // that failed, which calls nothing back).
    std::optional<varnel::Cloud::Data::UserData> userData;

    void Start() override;

    // Reads the record (a new player's is made with 0 coins and 3 slots and written), shows it,
    // then callback(record). Guests lose objectsNotAnonymous at once, before the answer.
    void GetUserData(UserDataCallback callback);
    void CheckAnonymous();
    // Shows the balance and the slots, then lays the header out again around them.
    void UpdateCoin();
    engine::Routine ReloadHeaderUI();

    // Our own one-line notice when the record could not be written: the change is undone.
    static constexpr const char* kWriteFailed = "The coins could not be saved to your account, nothing was changed.";

    // Spends coins: too few asks whether to add coins (its "Yes" opens the coin panel) and never
    // calls back; otherwise the coins are taken in memory and on screen at once, the record is
    // written and callback(written) follows. A failed write puts the coins back and says so.
    void CoinDecrease(int value, std::function<void(bool)> callback);
    // Adds coins and writes the record; a failed write takes them back and says so.
    void CoinIncrease(int value);

    void BuyMoreSlot();
    void BuyStamina();
    void WatchAdsRewardCoin();
    // Backs the local save up to the cloud file "game", exactly as the settings store holds it.
    void UploadData();
    // Restores the local save from that file: rebuilt, refreshed and saved. A text that is not a
    // readable save leaves the current save as it is.
    void DownloadData();

private:
    // False (with the not-ready notice) while the record is unknown.
    bool RecordReady(const char* what);
    bool EnsureManagers();
    // The record is written whole; callback(false) without a record manager.
    void WriteRecord(std::function<void(bool)> callback);
    // Changes the balance and the slots together in memory and on screen and writes the record
    // once; a failed write takes the change back (other changes made meanwhile stay) and tells
    // the player. callback(written) follows either way.
    void ChangeRecord(int coins, int slots, std::function<void(bool)> callback);
    // Too few coins for value: asks whether to add coins (its "Yes" opens the coin panel).
    bool Affordable(int value);
    static void Notice(const char* text);
};

}  // namespace Scripts::Network
