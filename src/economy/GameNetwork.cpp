/*
 * Holds one account record in memory and runs the player's commands on it. A command checks what
 * it needs, asks through the shared question panel and does its work in the panel's confirm
 * listener. Coin and slot changes meet in ChangeRecord, which alters the record and the labels
 * first and takes the change back when the cloud write fails. GetUserData has to supply a record
 * before coins can move; until then RecordReady refuses. Backup and restore bypass that record and
 * carry the local save between the game's hooks and cloud storage.
 */
#include "src/economy/GameNetwork.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "src/cloud/FirebaseAuth.h"
#include "src/cloud/FirestoreManager.h"
#include "src/cloud/StorageManager.h"
#include "src/data/UserDataJson.h"
#include "src/economy/AdsManager.h"
#include "src/economy/LimitStamina.h"
#include "src/ui/PanelQuest.h"

namespace Scripts::Network {

using Scripts::UI::PanelQuest;
using varnel::Cloud::Data::UserData;

namespace {

// The question panel's confirm event, or none (one log line) in a scene without the panel.
PanelQuest::YesQuestEvent* Ask(const std::string& content, bool showBtnCancel, const char* btnOkText) {
    PanelQuest* quest = PanelQuest::instance.get();
    if (!quest) {
        engine::LogWarning("GameNetwork: no question panel in the scene; \"" + content + "\" is not shown");
        return nullptr;
    }
    // SetNewQuest returns its event by reference, so the pointer refers to the panel's own event
    // and callers attach their listener to it straight away.
    return &quest->SetNewQuest(content, showBtnCancel, btnOkText);
}

}  // namespace

void GameNetwork::Start() {
    // Either slot may still be empty here; EnsureManagers looks again before the record is read or
    // written.
    fu = varnel::Cloud::FirebaseAuth::instance;
    fm = varnel::Cloud::FirestoreManager::instance;
    if (btnBuyMoreSlot) {
        engine::Ref<GameNetwork> self = this;
        btnBuyMoreSlot->onClick.AddListener([self] {
            if (self) self->BuyMoreSlot();
        });
    }
}

void GameNetwork::Notice(const char* text) {
    Ask(text, false, "OK");
}

// Fills in whichever manager was missing so far. Only the record manager decides the result: fu
// may still be empty when this returns true.
bool GameNetwork::EnsureManagers() {
    if (!fu) fu = varnel::Cloud::FirebaseAuth::instance;
    if (!fm) fm = varnel::Cloud::FirestoreManager::instance;
    return static_cast<bool>(fm);
}

bool GameNetwork::RecordReady(const char* what) {
    if (userData) return true;
    // Acting on a record that is not known would lose the change at the next read, or overwrite
    // the cloud's real balance with a guess.
    engine::LogWarning(std::string("GameNetwork: the account record is not known yet; ") + what + " is refused");
    Notice(kNotReady);
    return false;
}

// Needs userData to be set, as it is dereferenced without a test. Without a manager the callback
// runs before this returns; once the component is gone, the answer is dropped and the callback
// never runs.
void GameNetwork::WriteRecord(std::function<void(bool)> callback) {
    if (!EnsureManagers()) {
        engine::LogWarning("GameNetwork: no cloud record manager in the scene; the record is not written");
        if (callback) callback(false);
        return;
    }
    engine::Ref<GameNetwork> self = this;
    fm->SetUserData(*userData, [self, callback = std::move(callback)](bool written) {
        if (self && callback) callback(written);
    });
}

void GameNetwork::GetUserData(UserDataCallback callback) {
    EnsureManagers();
    if (fm) {
        engine::Ref<GameNetwork> self = this;
        fm->GetUserData([self, callback = std::move(callback)](std::optional<UserData> found) {
            if (!self) return;
            if (found) {
                // The record is stored before the callback runs, so the callback is given the
                // component's own copy and can already spend from it.
                self->userData = std::move(found);
                self->UpdateCoin();
                if (callback) callback(*self->userData);
                return;
            }
            // A new record needs its owner's id: the signed-in user's is preferred, and the record
            // manager's userRef stands in when that is empty.
            std::string uid;
            if (const varnel::Cloud::FirebaseAuth* auth = self->fu.get(); auth && auth->USER()) uid = auth->USER()->uid;
            // The record manager's user is the same account, seen through the store's session.
            if (uid.empty() && self->fm) uid = self->fm->userRef;
            self->userData = UserData{uid, kNewCoins, kNewSlots};
            self->UpdateCoin();
            // The write's result is ignored on purpose of the flow: the new record is already in
            // memory and on screen, so the caller gets it even if storing it failed.
            self->WriteRecord([self, callback](bool) {
                if (self && self->userData && callback) callback(*self->userData);
            });
        });
    } else {
        engine::LogWarning("GameNetwork: no cloud record manager in the scene; the account record is not read");
    }
    CheckAnonymous();
}

// Only hides objects and never shows them again. Without a sign-in manager nothing is hidden.
void GameNetwork::CheckAnonymous() {
    const varnel::Cloud::FirebaseAuth* auth = varnel::Cloud::FirebaseAuth::instance.get();
    if (!auth || !auth->IsAnonymous()) return;
    for (const engine::Ref<engine::GameObject>& object : objectsNotAnonymous)
        if (object) object->SetActive(false);
}

void GameNetwork::UpdateCoin() {
    if (!userData) return;
    if (textCoin) textCoin->text = std::to_string(userData->coin);
    if (textSlot) textSlot->text = std::to_string(userData->slot);
    if (objectSlot) objectSlot->SetActive(true);
    // The labels are set even while the object is inactive; only the new layout pass, which needs
    // a coroutine, is left out then.
    if (gameObject()->activeInHierarchy()) StartCoroutine(ReloadHeaderUI());
}

engine::Routine GameNetwork::ReloadHeaderUI() {
    if (!headerLayout) co_return;
    headerLayout->SetEnabled(false);
    // The layout group stays off until the end of the frame, so that switching it on again makes
    // it arrange the changed labels. The scene may drop the group during the wait, hence the
    // second test.
    co_await engine::WaitForEndOfFrame{};
    if (headerLayout) headerLayout->SetEnabled(true);
}

void GameNetwork::ChangeRecord(int coins, int slots, std::function<void(bool)> callback) {
    // Counts stay within 0..2147483647: a reward that would pass the top stops there (a balance
    // never wraps round to a debt); any other change that would leave the range is refused whole.
    constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
    // The sums are made in 64 bits because an int would overflow before the range test: 2147483647
    // + 1 has to be seen as too large.
    const long long coin = static_cast<long long>(userData->coin) + coins;
    const long long slot = static_cast<long long>(userData->slot) + slots;
    if (coins > 0 && slots == 0 && coin > kMax) {
        // The amount itself is cut, not just the result, so a later undo removes exactly what was
        // added. With a balance of 2147483640 and a reward of 10, coins becomes 7.
        coins = static_cast<int>(kMax - userData->coin);
    } else if (coin < 0 || coin > kMax || slot < 0 || slot > kMax) {
        engine::LogWarning("GameNetwork: the change would take the account's counts out of their range; it is refused");
        if (callback) callback(false);
        return;
    }
    // Memory has to change before WriteRecord, which sends the record as it stands at that moment.
    userData->coin += coins;
    userData->slot += slots;
    UpdateCoin();
    engine::Ref<GameNetwork> self = this;
    WriteRecord([self, coins, slots, callback = std::move(callback)](bool written) {
        if (!self) return;
        // For example, 10 coins less 1 and then plus 5 before the first answer gives 14; if the
        // first write fails, memory goes to 15, and the 5 stay.
        if (!written && self->userData) {
            // Undone by difference, so a change that was written meanwhile is kept: what stays in
            // memory is what the next write stores.
            self->userData->coin -= coins;
            self->userData->slot -= slots;
            self->UpdateCoin();
            Notice(kWriteFailed);
        }
        if (callback) callback(written);
    });
}

// Needs a known record. A balance equal to value is enough. On false the caller must stop: the
// "Yes" only opens the coin panel and does not resume the purchase.
bool GameNetwork::Affordable(int value) {
    if (userData->coin >= value) return true;
    engine::Ref<GameNetwork> self = this;
    if (auto* yes = Ask("The coin in the account is not enough to make the transaction, do you want to add more coins?",
                        true, "Yes"))
        yes->AddListener([self] {
            if (!self) return;
            if (self->panelCoin) self->panelCoin->Open(true);
            else engine::LogWarning("GameNetwork: no coin panel in the scene");
        });
    return false;
}

void GameNetwork::CoinDecrease(int value, std::function<void(bool)> callback) {
    // This test comes first because Affordable reads the record unchecked. Neither refusal here
    // runs the callback, whereas a change refused as out of range calls it with false.
    if (!RecordReady("spending coins")) return;
    if (!Affordable(value)) return;
    ChangeRecord(-value, 0, std::move(callback));
}

void GameNetwork::CoinIncrease(int value) {
    if (!RecordReady("adding coins")) return;
    ChangeRecord(value, 0, nullptr);
}

void GameNetwork::BuyMoreSlot() {
    if (!RecordReady("buying a room slot")) return;
    if (userData->slot >= std::numeric_limits<std::int32_t>::max()) {
        // One more would not fit the record: nothing is asked for and nothing is paid.
        engine::LogWarning("GameNetwork: the account holds as many room slots as a record can; no slot is sold");
        return;
    }
    engine::Ref<GameNetwork> self = this;
    auto* yes = Ask("Use " + std::to_string(kSlotPrice) + " coins to add a location to create a room.", true, "Yes");
    if (!yes) return;
    yes->AddListener([self] {
        // Both checks are made at the confirmation, because the record may have changed while the
        // question was open. With 200 coins and 3 slots the purchase leaves 50 and 4.
        if (!self || !self->RecordReady("buying a room slot") || !self->Affordable(kSlotPrice)) return;
        // The coins and the slot go in one write of the whole record: either both are kept or neither.
        self->ChangeRecord(-kSlotPrice, 1, [self](bool written) {
            if (!written || !self) return;
            engine::Scene* scene = self->gameObject()->scene();
            if (scene && slotsChanged) slotsChanged(*scene);
        });
    });
}

void GameNetwork::BuyStamina() {
    engine::Ref<LimitStamina> energy = energyMeter ? energyMeter() : engine::Ref<LimitStamina>();
    if (!energy) {
        engine::LogWarning("GameNetwork: no energy meter in the scene; energy cannot be bought");
        return;
    }
    // Fullness is tested before the record, so a full bar is reported even while the account is
    // unknown.
    if (energy->staminaToFull() <= 0) {
        Notice("Full of energy.");
        return;
    }
    if (!RecordReady("buying energy")) return;
    engine::Ref<GameNetwork> self = this;
    auto* yes = Ask("Do you want to use 1 coin to full 5 energy.", true, "Yes");
    if (!yes) return;
    yes->AddListener([self, energy] {
        if (!self) return;
        // The bar is filled only after the coin's write has succeeded; a failed write gives the
        // coin back and leaves the energy alone.
        self->CoinDecrease(kStaminaPrice, [energy](bool paid) {
            if (paid && energy) energy->ChargeFullStamina();
        });
    });
}

void GameNetwork::WatchAdsRewardCoin() {
    // Tested before the offer so that no video is watched for a coin that could not be added;
    // CoinIncrease tests again when the reward arrives.
    if (!RecordReady("earning a coin")) return;
    engine::Ref<GameNetwork> self = this;
    auto* yes = Ask("Do you want to watch promotional video to earn 1 coin.", true, "Yes");
    if (!yes) return;
    yes->AddListener([self] {
        AdsManager* ads = AdsManager::instance.get();
        if (!ads) return;
        // LimitStamina uses this same event for its own offer, so its listener must go or one
        // video would pay both. The new listener is in place before the video is shown, so the
        // reward finds it.
        ads->onRewardChange.RemoveAllListeners();
        ads->onRewardChange.AddListener([self](const platform::ads::AdReward&) {
            if (self) self->CoinIncrease(kVideoReward);
        });
        ads->ShowRewarded();
    });
}

void GameNetwork::UploadData() {
    auto* yes = Ask("Do you want to back up your character data?", true, "Yes");
    if (!yes) return;
    yes->AddListener([] {
        // The document is fetched at the confirmation, not when the question is asked, so the
        // backup holds the save as it is then.
        const Scripts::Data::UserData* document = keeperDocument ? keeperDocument() : nullptr;
        if (!document) {
            Notice("No data has been changed.");
            return;
        }
        varnel::Cloud::StorageManager* storage = varnel::Cloud::StorageManager::instance.get();
        if (!storage) {
            engine::LogWarning("GameNetwork: no cloud backup manager in the scene; nothing is backed up");
            return;
        }
        // The save's own writer: the backup is the very text the settings store would hold.
        storage->UploadUserDataStorage(kBackupName, kBackupLimitMb, Scripts::Data::UserDataJson::Write(*document),
                                       [](bool uploaded) {
                                           if (uploaded) Notice("Data has been backed up.");
                                       });
    });
}

void GameNetwork::DownloadData() {
    auto* yes = Ask("Do you want to recover character data?", true, "Yes");
    if (!yes) return;
    yes->AddListener([] {
        varnel::Cloud::StorageManager* storage = varnel::Cloud::StorageManager::instance.get();
        if (!storage) {
            engine::LogWarning("GameNetwork: no cloud backup manager in the scene; nothing is restored");
            Notice("No data has been found.");
            return;
        }
        storage->DownloadUserDataStorage(kBackupName, [](const std::string& json) {
            // An empty text counts as no backup and is kept apart from a text that cannot be read,
            // which is also logged.
            if (json.empty()) {
                Notice("No data has been found.");
                return;
            }
            // A damaged or foreign file must not replace the house the player has now.
            auto read = Scripts::Data::UserDataJson::Read(json);
            // ValueOr folds two cases into one empty record: a text that failed to parse and one
            // that parsed but holds no record. The log line below tells them apart through read.
            std::optional<Scripts::Data::UserData> record = read.ValueOr(std::nullopt);
            if (!record) {
                engine::LogWarning("GameNetwork: the backup is not a readable saved game (" +
                                   (read ? std::string("it holds no record") : read.error().text) + "); the save is left as it is");
                Notice("No data has been found.");
                return;
            }
            // Three outcomes follow: no value when the hook is unset or there is no keeper, false
            // when the house is shown but not saved, and true when both worked. So saved is tested
            // first for presence and then for its value.
            const std::optional<bool> saved = restoreDocument ? restoreDocument(*record) : std::nullopt;
            if (!saved) {
                engine::LogWarning("GameNetwork: no game state keeper in the scene; the backup is not restored");
                return;
            }
            if (!*saved) {
                engine::LogError("GameNetwork: the restored house is shown but could not be saved on this device");
                return;
            }
            Notice("Data has been set.");
        });
    });
}

}  // namespace Scripts::Network
